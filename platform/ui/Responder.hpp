#pragma once
// Something that can take touches and keyboard focus: views, and the controllers that manage
// them. Touches a responder does not handle go to its next responder (a view's superview, or the
// controller that owns the view), as on the phone.

#include <memory>
#include <vector>

#include "platform/foundation/Object.hpp"
#include "platform/ui/Key.hpp"

namespace kit {

class Touch;
using Touches = std::vector<std::shared_ptr<Touch>>;

class Responder : public Object {
 public:
  Responder() = default;
  ~Responder() override = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  // The default passes the touches on to the next responder.
  virtual void touchesBegan(const Touches& touches);
  virtual void touchesMoved(const Touches& touches);
  virtual void touchesEnded(const Touches& touches);
  virtual void touchesCancelled(const Touches& touches);

  // Keyboard focus; one first responder per window. The defaults refuse it.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder() { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  virtual bool resignFirstResponder() { return true; }
  virtual bool isFirstResponder() const { return false; }
  // Whether this responder, once first, takes typed text (and so wants the on-screen keyboard).
  virtual bool takesTextInput() const { return false; }

  // A key that types no text, pressed while this responder is first; true when it was used. The
  // default passes it to the next responder.
  virtual bool keyPressed(Key key);
};

}  // namespace kit
