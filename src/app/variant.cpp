/*
 * Reads a value as a number or as text, converting only when it is held in the other form.
 */
#include "app/variant.hpp"

#include "app/text.hpp"

namespace kestrel::app {

double Variant::as_number() const { return is_text ? leading_number(str) : num; }

std::string Variant::as_text() const { return is_text ? str : shortest(num); }

}  // namespace kestrel::app
