/*
 * A table searched in order answers requests and pokes, matching names without regard to case, and
 * hands each value set to the publication when there is one.
 */
#include "platform/dde.hpp"

#include <algorithm>
#include <cctype>

namespace kestrel::platform {

bool dde_same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string dde_folded(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string* DdeItemTable::find(const std::string& item) {
  for (auto& [name, value] : items_)
    if (dde_same_name(name, item)) return &value;
  return nullptr;
}

void DdeItemTable::set(const std::string& item, std::string value) {
  // An existing item keeps the spelling it was first set with; only its value changes.
  if (std::string* v = find(item))
    *v = value;
  else
    items_.emplace_back(item, value);
  if (publication) publication->notify(item, value);
}

std::optional<std::string> DdeItemTable::request(const std::string& item) {
  if (const std::string* v = find(item)) return *v;
  return std::nullopt;
}

bool DdeItemTable::poke(const std::string& item, const std::string& value) {
  // set() would add an unknown name, so that is refused first. Hot links are then notified before
  // on_poke runs.
  if (!find(item)) return false;
  set(item, value);
  if (on_poke) on_poke(item, value);
  return true;
}

}  // namespace kestrel::platform
