#include "radio/frequency.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/messages.hpp"
#include "app/text.hpp"
#include "radio/cat_link.hpp"
#include "radio/ft736.hpp"

namespace kestrel::radio {

namespace {

int digit(const std::string& t, std::size_t n) { return t[n - 1] - '0'; }

std::uint8_t pack(const std::string& t, std::size_t first) {
  return static_cast<std::uint8_t>(16 * digit(t, first) + digit(t, first + 1));
}

// Sends one frequency frame. A value the four bytes cannot carry is not sent at
// all: the radio would end up on a different frequency. sent_mhz is the value
// the bytes were to denote.
void send_encoded(app::Kestrel& k, const std::optional<Bcd>& bcd, std::uint8_t op, double sent_mhz,
                  const std::string& what, const std::string& note = "") {
  if (!bcd) {
    app::tell_operator(k, what + " not sent: the radio cannot be set to " +
                              app::freq_text(sent_mhz) + " MHz" + note);
    return;
  }
  send_frame(k, frame(op, (*bcd)[0], (*bcd)[1], (*bcd)[2], (*bcd)[3]));
}

// The value that goes out for receive frequency mhz.
double sent_receive_mhz(const app::Kestrel& k, double mhz, bool converter) {
  return converter ? mhz - k.st.rx_conv_factor_mhz : mhz;
}

std::string mhz_text(double mhz) { return app::freq_text(mhz) + " MHz"; }

// Why the radio itself cannot be tuned to mhz: no band of its own there, or the
// band's module missing.
std::optional<std::string> radio_refusal(const ft736::Installed& in, double mhz) {
  const std::int64_t hz = ft736::hertz(mhz);
  if (ft736::in_ranges(hz, ft736::radio_ranges(in))) return std::nullopt;
  for (const ft736::BandFacts& b : ft736::bands)
    if (!ft736::through_converter(b) && hz >= b.low_hz && hz <= b.high_hz)
      return mhz_text(mhz) + " is in the " + std::string(b.name) +
             " band, whose module the configuration does not install";
  return "the radio has no band at " + mhz_text(mhz);
}

}  // namespace

std::optional<Bcd> encode_frequency(double mhz) {
  // Hertz as text with 15 significant digits: that removes the representation
  // error of tuning sums (144.2 + 1/200 MHz is 144204999.99999997 Hz).
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", mhz * 1000000.0);
  const std::string t = buf;
  std::size_t whole = t.find('.');
  if (whole == std::string::npos) whole = t.size();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (i != whole && (t[i] < '0' || t[i] > '9')) return std::nullopt;

  // 50 MHz gets a leading zero so that it lines up with the 100 MHz digit.
  bool six_metres = whole == 8 && t[0] == '5';
  std::string d;
  if (six_metres) d = "0";
  d.append(t, 0, whole);
  if (whole < t.size()) d.append(t, whole + 1);
  // Digits finer than 10 Hz are dropped, never rounded.
  d.resize(std::max<std::size_t>(d.size(), 10), '0');

  // The 1.2 GHz band: 0xC in the first half-byte stands for the hundreds "12".
  if (whole == 10 && t.starts_with("12"))
    return Bcd{static_cast<std::uint8_t>(0xC0 + digit(d, 3)), pack(d, 4), pack(d, 6), pack(d, 8)};
  if (whole != 9 && !six_metres) return std::nullopt;
  return Bcd{pack(d, 1), pack(d, 3), pack(d, 5), pack(d, 7)};
}

bool receive_converter_on(const app::Kestrel& k) { return k.st.rx_conv_on == "ON"; }

bool band_needs_converter(double mhz) {
  const std::optional<ft736::Band> band = ft736::band_of(mhz);
  return band && ft736::through_converter(ft736::facts_of(*band));
}

bool receive_converter_for(const app::Kestrel& k, double mhz) {
  return k.st.full_duplex == "ON" ? receive_converter_on(k) : band_needs_converter(mhz);
}

std::optional<Bcd> receive_bytes(const app::Kestrel& k, double mhz, bool converter) {
  return encode_frequency(sent_receive_mhz(k, mhz, converter));
}

void send_rx_freq_frame(app::Kestrel& k) {
  const std::uint8_t op =
      k.st.full_duplex == "ON" ? ft736::op::full_duplex_rx_frequency : ft736::op::frequency;
  const double mhz = k.st.rx_freq_mhz;
  const bool converter = receive_converter_on(k);
  const std::string note = converter ? " (" + app::freq_text(mhz) + " MHz less the converter's " +
                                           app::shortest(k.st.rx_conv_factor_mhz) + " MHz)"
                                     : "";
  send_encoded(k, receive_bytes(k, mhz, converter), op, sent_receive_mhz(k, mhz, converter),
               "Receive frequency", note);
}

void send_tx_freq_frame(app::Kestrel& k) {
  send_encoded(k, encode_frequency(k.st.tx_freq_mhz), ft736::op::full_duplex_tx_frequency,
               k.st.tx_freq_mhz, "Transmit frequency");
}

bool band_fitted(const app::Kestrel& k, ft736::Band band) {
  const ft736::BandFacts& facts = ft736::facts_of(band);
  return !ft736::through_converter(facts) && ft736::installed(facts, installed(k));
}

ft736::Installed installed(const app::Kestrel& k) {
  const auto& st = k.st;
  ft736::Installed in{st.module_6m == "TRUE", st.module_220 == "TRUE", st.module_23cm == "TRUE",
                      std::nullopt};
  if (st.rx_converter == "TRUE" && st.rx_conv_factor_mhz > 0)
    in.converter_mhz = st.rx_conv_factor_mhz;
  return in;
}

std::optional<std::string> receive_refusal(const app::Kestrel& k, double mhz, bool converter) {
  const ft736::Installed in = installed(k);
  if (!converter) return radio_refusal(in, mhz);
  if (ft736::in_ranges(ft736::hertz(mhz), ft736::converter_ranges(in))) return std::nullopt;
  if (!in.converter_mhz)
    return mhz_text(mhz) + " needs the receive converter, which the configuration does not install";
  const double factor = *in.converter_mhz;
  const std::string less =
      mhz_text(mhz) + " less the converter's " + app::shortest(factor) + " MHz";
  const std::optional<std::string> why = radio_refusal(in, mhz - factor);
  return why ? less + ": " + *why : less + " is outside the converter's band";
}

std::optional<std::string> transmit_refusal(const app::Kestrel& k, double mhz) {
  return radio_refusal(installed(k), mhz);
}

std::optional<std::string> tuning_refusal(const app::Kestrel& k, double mhz, bool transmit) {
  if (transmit) return transmit_refusal(k, mhz);
  return receive_refusal(k, mhz, receive_converter_for(k, mhz));
}

void tell_refusal(app::Kestrel& k, const std::string& what, const std::string& why) {
  app::tell_operator(k, what + " not sent: " + why);
}

std::optional<Bcd> encode_rpt_offset(double khz) {
  const bool whole_khz =
      std::isfinite(khz) && khz >= 0 && khz <= max_rpt_offset_khz && std::floor(khz) == khz;
  if (!whole_khz) return std::nullopt;
  // kHz to units of 10 Hz, eight digits with leading zeros.
  std::string d = std::to_string(static_cast<long long>(khz)) + "00";
  d.insert(0, 8 - d.size(), '0');
  auto pack = [&d](std::size_t i) {
    return static_cast<std::uint8_t>(16 * (d[i] - '0') + (d[i + 1] - '0'));
  };
  return Bcd{pack(0), pack(2), pack(4), pack(6)};
}

}  // namespace kestrel::radio
