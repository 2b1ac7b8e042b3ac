#pragma once
// How the keyboard behaves for a text field or text view: its layout, its return key and its
// capitalisation. Headless, they are recorded for the screens and tests that set and read them.

namespace kit {

enum class KeyboardType {
  standard,
  asciiCapable,
  numberPad,
  phonePad,
  decimalPad,
  emailAddress,
  url
};
enum class ReturnKeyType { standard, go, next, done, search, send };
enum class TextAutocapitalizationType { none, words, sentences, allCharacters };

struct TextInputTraits {
  KeyboardType keyboardType = KeyboardType::standard;
  ReturnKeyType returnKeyType = ReturnKeyType::standard;
  TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::sentences;
  bool autocorrection = true;
  bool isSecureTextEntry = false;
};

}  // namespace kit
