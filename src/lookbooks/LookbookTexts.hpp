#pragma once
// Texts the lookbook screens share.

namespace tavlin::LookbookTexts {

inline constexpr char kSignedOutTitle[] = "You are not signed in";
inline constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
// A save or delete the service refused or that failed on the way.
inline constexpr char kSaveFailedTitle[] = "Lookbook Not Saved";
inline constexpr char kSaveFailedMessage[] = "The Lookbook could not be saved. Please try again.";
inline constexpr char kNotOwnerMessage[] = "Only the owner of a Lookbook can change it.";
inline constexpr char kDeleteFailedTitle[] = "Lookbook Not Deleted";
inline constexpr char kDeleteFailedMessage[] =
    "The Lookbook could not be deleted. Please try again.";

}  // namespace tavlin::LookbookTexts
