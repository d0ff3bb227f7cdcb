// Typing for unit tests: bytes as a terminal would send them (UTF-8 text,
// escape sequences), decoded as the terminal backend decodes them and queued
// in the console.
#pragma once

#include <cstddef>
#include <string>

// A lone Esc at the end counts as followed by silence: it arrives as key 27.
void feed_typed_bytes(const char* bytes, std::size_t length);
void feed_typed_bytes(const std::string& bytes);
