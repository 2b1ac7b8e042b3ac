#pragma once
// What a text field asks and tells its delegate (usually its screen) while it is edited. Ranges
// are in UTF-16 code units of the text before the change. Every method has a permissive default.

#include <string>

#include "platform/ui/Utf16.hpp"

namespace kit {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  virtual bool textFieldShouldChangeCharacters(TextField&,
                                               TextRange /*range*/,
                                               const std::string& /*replacementString*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace kit
