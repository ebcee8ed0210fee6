// The S-meter and squelch replies as they arrive, with hooks that record what
// the reply handler hands on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "radio/smeter.hpp"
#include "support/fakes.hpp"

namespace kestrel::radio {

using Frames = std::vector<std::string>;

// A rig whose hooks record what the reply handler hands on.
struct Replies : ::testing::Test {
  test::Rig r;
  app::Station& st = r.k.st;
  ui::MainWindow& m = r.k.frm_main;
  std::vector<int> meter, squelch, afc;
  std::vector<std::string> aqs;
  void SetUp() override {
    r.k.hooks.smeter_reading = [this](std::uint8_t v) { meter.push_back(v); };
    r.k.hooks.squelch_reading = [this](std::uint8_t v) { squelch.push_back(v); };
    r.k.hooks.disc_afc_correct = [this](std::uint8_t v) { afc.push_back(v); };
    r.k.hooks.aqs_message = [this](const platform::Bytes& b) { aqs.push_back(test::hex(b)); };
  }
};

}  // namespace kestrel::radio
