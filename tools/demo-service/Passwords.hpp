#pragma once
// Password storage: only libsodium's salted, deliberately slow hash (Argon2id) is kept, never the
// password itself.

#include <string>

namespace demo {

// The hash with its salt and cost, as one text; empty when hashing failed (out of memory).
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& password, const std::string& hash);

}  // namespace demo
