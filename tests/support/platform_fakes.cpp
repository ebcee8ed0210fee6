#include "support/platform_fakes.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kestrel::test {

std::string hex(const platform::Bytes& b) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < b.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X", b[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

// Reads each token between white space as base 16, so "0E" gives 14. std::stoul throws on a token
// that does not start as a number, and a value above FF keeps only its low byte.
platform::Bytes unhex(const std::string& text) {
  platform::Bytes out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) out.push_back(static_cast<std::uint8_t>(std::stoul(tok, nullptr, 16)));
  return out;
}

std::vector<std::string> Transcript::frames() const {
  std::vector<std::string> out;
  for (const auto& e : entries)
    if (e.rfind("pace", 0) != 0) out.push_back(e);
  return out;
}

bool FakeSerial::open(int port_number) {
  // Recorded before the failure check, so a test sees which port was asked for even when opening
  // fails.
  opened_port = port_number;
  if (fail_open) {
    error_ = "No such file or directory";
    return false;
  }
  open_ = true;
  return true;
}

platform::SerialPort::Reopen FakeSerial::reopen(const std::string& device, int port_number) {
  if (!refuse_reopen.empty()) {
    error_ = refuse_reopen;
    return Reopen::refused;
  }
  open_ = false;
  device_ = device.empty() ? "port " + std::to_string(port_number) : device;
  return open(port_number) ? Reopen::open : Reopen::awaited;
}

bool FakeSerial::write(const platform::Bytes& bytes) {
  if (fail_write) return false;
  t_.entries.push_back(hex(bytes));
  if (hold) held_ += bytes.size();
  return true;
}

void FakeSerial::release() {
  if (held_ == 0) return;
  held_ = 0;
  if (on_all_written) on_all_written();
}

platform::Bytes FakeSerial::read_all() {
  platform::Bytes out;
  out.swap(incoming_);
  return out;
}

void FakeSerial::receive(const platform::Bytes& bytes) {
  incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
  // The bytes are stored before the callback runs, so a read_all inside it finds them.
  if (!incoming_.empty() && on_receive) on_receive();
}

std::string FakePrompts::input_box(const std::string& prompt, const std::string& title,
                                   const std::string& preset) {
  prompts.push_back(prompt);
  titles.push_back(title);
  presets.push_back(preset);
  if (answers.empty()) return "";
  std::string a = answers.front();
  answers.pop_front();
  return a;
}

void FakePrompts::message_box(const std::string& text, const std::string& title) {
  messages.push_back(text);
  titles.push_back(title);
}

void FakePrompts::message_box_opening(const std::string& text, const std::string& title,
                                      const std::string& file) {
  message_box(text, title);
  files_offered.push_back(file);
}

std::string FakePrompts::open_file(const std::string& title, const std::string& preset) {
  prompts.push_back(title);
  presets.push_back(preset);
  if (file_answers.empty()) return "";
  std::string a = file_answers.front();
  file_answers.pop_front();
  return a;
}

std::optional<std::string> FakeEnvironment::get(const std::string& name) const {
  auto it = vars.find(name);
  if (it == vars.end()) return std::nullopt;
  return it->second;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kestrel-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in tmpl itself, which is why the string must be
  // modifiable.
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights come back first, as a directory without them could not be emptied. The error code
  // keeps a failure from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream(path_ / name, std::ios::binary) << content;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kestrel::test
