/*
 * Turns a password into libsodium's self-contained hash string at interactive cost, and checks a
 * password against such a string.
 */
#include "tools/demo-service/Passwords.hpp"

#include <sodium.h>

namespace demo {

std::string hashPassword(const std::string& password) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return {};
  }
  return hash;
}

bool verifyPassword(const std::string& password, const std::string& hash) {
  // hashPassword returns an empty string when hashing fails, so an empty hash never verifies.
  if (hash.empty())
    return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace demo
