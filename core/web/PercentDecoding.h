#pragma once

#include <string>
#include <string_view>

// Percent escapes as the engine and the sites read them. Plain C++: the
// engine's web process extension links it as well.

// The value of an ASCII hex digit, or -1.
int HexValue(char c);

// Each "%XX" with two hex digits decoded; anything else, a lone "%" included,
// kept as it is.
std::string PercentDecoded(std::string_view text);
