#pragma once
// What a text view asks and tells its delegate while it is edited, on top of the scroll view's
// reports. Ranges are in UTF-16 code units of the text before the change.

#include <string>

#include "platform/ui/ScrollViewDelegate.hpp"
#include "platform/ui/Utf16.hpp"

namespace kit {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool textViewShouldChangeText(TextView&,
                                        TextRange /*range*/,
                                        const std::string& /*replacementText*/) {
    return true;
  }
  virtual void textViewDidChange(TextView&) {}
};

}  // namespace kit
