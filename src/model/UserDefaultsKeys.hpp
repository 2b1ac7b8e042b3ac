#pragma once
// The keys under which the app keeps its own state in the standard user defaults, with what each
// holds and the value read when it is absent.

namespace tavlin::UserDefaultsKey {

// Bytes: the keyed archive of the signed-in user; absent when nobody is signed in.
inline constexpr char kTavlinUser[] = "kTavlinUser";
// Text: the accent colour in hexadecimal; "#00_00_00" when absent.
inline constexpr char kAccentColor[] = "kAccentColor";
// Flag: the contest entry is shown; true when absent.
inline constexpr char kShouldShowContest[] = "kShouldShowContest";
// Flag: live streaming is offered; written, never read.
inline constexpr char kShouldShowLiveStream[] = "kShouldShowLiveStream";
// Texts: the short version and the build number last seen; empty when absent.
inline constexpr char kAppVersion[] = "kAppVersion";
inline constexpr char kAppBuild[] = "kAppBuild";
// List of texts: item-search keywords, oldest first; empty when absent.
inline constexpr char kItemSearchHistory[] = "kItemSearchHistory";
// First-use flags, true when absent; their writers only ever store false.
inline constexpr char kShouldShowSwipeHintOverlay[] = "kShouldShowSwipeHintOverlay";
inline constexpr char kShouldShowAnimationForGridButton[] = "kShouldShowAnimationForGridButton";
inline constexpr char kShouldShowNewVrellJourney[] = "kShouldShowNewVrellJourney";
inline constexpr char kShouldShowNewLookbookJourney[] = "kShouldShowNewLookbookJourney";
inline constexpr char kShouldShowContestRules[] = "kShouldShowContestRules";
// Flag: videos start muted; false when absent.
inline constexpr char kStartPlayingVideoMute[] = "kStartPlayingVideoMute";
// Text: the push device token last uploaded; written, never read.
inline constexpr char kUploadedDeviceToken[] = "kUploadedDeviceToken";

}  // namespace tavlin::UserDefaultsKey
