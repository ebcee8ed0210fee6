#include "app/data_files.hpp"

#include "app/messages.hpp"
#include "app/text.hpp"

namespace kestrel::app {

std::optional<std::string> read_data_file(Kestrel& k, const std::string& name) {
  std::optional<std::string> text = k.svc.files.read(name);
  auto& said = k.features.data_files.refusals_said;
  const std::string key = to_upper(name);
  if (text) {
    said.erase(key);
    return text;
  }
  const std::string why = k.svc.files.refusal(name);
  if (why.empty()) {
    said.erase(key);
  } else if (said[key] != why) {
    said[key] = why;
    tell_operator(k, name + " cannot be used: " + why);
  }
  return text;
}

void tell_who_can_write_the_data(Kestrel& k) {
  for (const std::string& line : k.svc.files.trust_warnings()) tell_operator(k, line);
}

}  // namespace kestrel::app
