#pragma once

#include <string>

// The names of keys that `run --keys` takes: Tk's key symbols, which on X11 are the X server's
// (Xlib's XStringToKeysym, the lookup Tk itself makes).
namespace zib::grade {

// Refuses, with a UsageError that names the key Tk has for it where a person would guess
// another name, a word that is no key name: "--keys: Enter is no key name; the Enter key is
// Return".
void checkKeyName(const std::string& key);

}  // namespace zib::grade
