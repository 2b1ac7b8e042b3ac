#pragma once
// The root of every shared record and screen. Records (people, items, posts) and screens derive
// from it, live in std::shared_ptr, compare by isEqual and travel as a notification's object.

#include <memory>
#include <string>

namespace kit {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  virtual ~Object() = default;

  // Identity unless a subclass says when two records stand for the same thing (a person by id).
  virtual bool isEqual(const Object& other) const { return this == &other; }
  // A debug text; by default "<ClassName: 0x...>".
  virtual std::string description() const;
  // The dynamic type's name without its namespace ("User" for tavlin::User).
  virtual std::string className() const;

 protected:
  // Copying a record copies its fields, never its ownership: enable_shared_from_this handles that.
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
};

// Equality of two optional records, as the platform compares them: both none, or both present and
// the left one's isEqual accepts the right one.
bool isEqual(const std::shared_ptr<const Object>& a, const std::shared_ptr<const Object>& b);

}  // namespace kit
