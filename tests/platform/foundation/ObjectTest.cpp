/*
 * Tests that kit::Object compares by identity unless a subclass overrides isEqual. Here the
 * override matches an id, so a Person and an Artist with equal ids are equal both ways. The free
 * kit::isEqual on shared pointers treats two nulls as equal and one null as unequal. The second
 * test checks that className and description, called through a base pointer, name the dynamic
 * type.
 */
#include "platform/foundation/Object.hpp"

#include <gtest/gtest.h>

namespace {

namespace app {
class Person : public kit::Object {
 public:
  explicit Person(std::string id) : id(std::move(id)) {}
  bool isEqual(const kit::Object& other) const override {
    // dynamic_cast gives null for anything that is not a Person, so a plain Object is never equal;
    // an Artist passes as a Person.
    auto person = dynamic_cast<const Person*>(&other);
    return person && person->id == id;
  }
  std::string id;
};
class Artist : public Person {
 public:
  using Person::Person;
};
}  // namespace app

TEST(ObjectTest, EqualityIsIdentityUnlessASubclassDefinesIt) {
  auto a = std::make_shared<kit::Object>();
  auto b = std::make_shared<kit::Object>();
  EXPECT_TRUE(a->isEqual(*a));
  EXPECT_FALSE(a->isEqual(*b));

  auto person = std::make_shared<app::Person>("7");
  auto artist = std::make_shared<app::Artist>("7");
  EXPECT_TRUE(person->isEqual(*artist));
  EXPECT_TRUE(artist->isEqual(*person));
  EXPECT_FALSE(person->isEqual(*a));
  EXPECT_FALSE(person->isEqual(app::Person("8")));

  EXPECT_TRUE(kit::isEqual(nullptr, nullptr));
  EXPECT_FALSE(kit::isEqual(person, nullptr));
  EXPECT_FALSE(kit::isEqual(nullptr, person));
  EXPECT_TRUE(kit::isEqual(person, artist));
}

TEST(ObjectTest, ClassNameIsTheDynamicTypeWithoutNamespaces) {
  std::shared_ptr<kit::Object> artist = std::make_shared<app::Artist>("1");
  EXPECT_EQ(artist->className(), "Artist");
  EXPECT_EQ(kit::Object().className(), "Object");
  // rfind with position 0 checks that the description starts with "<Artist: 0x", and the full text
  // is printed on failure.
  EXPECT_EQ(artist->description().rfind("<Artist: 0x", 0), 0u) << artist->description();
  // A record handed out as its base can still reach its owner.
  EXPECT_EQ(artist->shared_from_this(), artist);
}

}  // namespace
