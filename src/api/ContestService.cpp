/*
 * Sends the contest requests through ApiRequest. Each request wraps its completion with once and
 * passes a reply handler plus a time-out handler that completes with a standard time-out text.
 * Leaderboard replies with at least one contester go into cachedLeaderboards under the contest
 * identifier, stamped with the current time; the cache readers look that map up, and freshness
 * compares the stored time with now. A reset registered at static initialization and
 * clearUserCaches both empty the map. The two entry submissions share sendEntry and differ only in
 * path, identifier field, label and time-out text.
 */
#include "src/api/ContestService.hpp"

#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

// The single map that the three cache readers look up and that the leaderboard handler writes to.
std::map<std::string, ContestService::CachedLeaderboard> ContestService::cachedLeaderboards;

namespace {

using Parameters = ApiRequest::Parameters;

// Registered during static initialization; the reset empties the cache the same way
// clearUserCaches does.
const bool contestServiceResetRegistered =
    kit::registerReset([] { ContestService::cachedLeaderboards.clear(); });

void logContesters(const ApiReply& reply) {
  // The leaderboard and the past winners log the same words.
  kelbrin::Log::log("get contesters rawData: " + reply.description(), kelbrin::Log::Level::trace,
                    "tmp-log");
}

// Shared by submitPost and submit: a reply's own message is passed through when present, otherwise
// one of the two fixed texts is chosen by success, and a time-out reports failure with the
// caller's time-out text.
void sendEntry(std::string path,
               Parameters parameters,
               std::string label,
               std::string timeoutText,
               ContestService::SubmitCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .gate = UserGate::requiredUser,
       .label = label,
       .skipWarning = "user id is nil"},
      [done](const ApiReply& reply) {
        // Success comes from the lenient status test, not the exact one some designer requests
        // use.
        const bool success = reply.passesLenientStatusTest();
        if (auto message = reply.message())
          done(success, std::move(*message));
        else
          done(success,
               success ? ContestService::kSubmitSuccessText : ContestService::kSubmitFailureText);
      },
      [done, timeoutText = std::move(timeoutText)] { done(false, timeoutText); });
}

}  // namespace

// Returns a copy of the vector of shared pointers, so a later replacement of the map entry does
// not change the caller's list; a contest with no entry yields an empty list.
ContestService::Contesters ContestService::cachedLeaderboard(const std::string& contestID) {
  auto found = cachedLeaderboards.find(contestID);
  return found == cachedLeaderboards.end() ? Contesters{} : found->second.contesters;
}

double ContestService::cachedLeaderboardTimestamp(const std::string& contestID) {
  auto found = cachedLeaderboards.find(contestID);
  // A contest with no entry gives 0, so freshness measures the gap from 1970, which is far above
  // kFreshSeconds.
  return found == cachedLeaderboards.end() ? 0 : found->second.timestamp;
}

bool ContestService::cachedLeaderboardIsFresh(const std::string& contestID) {
  // The absolute value lets a timestamp ahead of now count as fresh: one stored 1000 s in the
  // future gives |−1000| ≤ 3600.
  return std::abs(kit::Date::now() - cachedLeaderboardTimestamp(contestID)) <= kFreshSeconds;
}

void ContestService::clearUserCaches() {
  cachedLeaderboards.clear();
}

void ContestService::getContestAPI(ContestCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getContest"), .label = "getContestAPI(_:)"},
      [done](const ApiReply& reply) {
        // Without a readable envelope, nothing is parsed and even the message is dropped.
        if (!reply.envelope()) {
          done(std::nullopt, std::nullopt, false, nullptr);
          return;
        }
        // A reply without an object under data still completes with its message and status, but
        // with a null contest.
        const auto* data = reply.object("data");
        done(std::nullopt, reply.message(), reply.passesLenientStatusTest(),
             data ? Contest::parse(*data) : nullptr);
      },
      [done] {
        // The contest has always shown this text, which names the comments.
        done(std::nullopt, TimeoutText::standard("add comment"), false, nullptr);
      });
}

void ContestService::getContestLeaderboard(const std::string& contestID,
                                           LeaderboardCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/contestLeaderboard_new"),
       .parameters = ApiRequest::fields({{"contest_id", contestID}}),
       .label = "getContestLeaderboard(with:completion:)"},
      [done, contestID](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        if (!envelope) {
          done(std::nullopt, std::nullopt, false, {});
          return;
        }
        logContesters(reply);
        Contesters contesters;
        // Entries that Contester::parse rejects are skipped without ending the loop.
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& element : *data) {
            if (auto contester = Contester::parse(element))
              contesters.push_back(std::move(contester));
          }
        }
        // Only a non-empty board is cached, and this happens before the status test is read, so an
        // empty reply leaves the last board and its timestamp in place.
        if (!contesters.empty())
          cachedLeaderboards[contestID] = {contesters, kit::Date::now()};
        done(std::nullopt, reply.message(), reply.passesLenientStatusTest(), std::move(contesters));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get leaderboard"), false, {}); });
}

void ContestService::getPastContestWinners(PastWinnersEndpoint endpoint,
                                           PastWinnersCompletion completion) {
  std::string path;
  // Maps the endpoint to its path; pastWinners is the only case.
  switch (endpoint) {
    case PastWinnersEndpoint::pastWinners:
      path = "/apis/getPastWinners_new";
      break;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = Parameters::object(),
       .label = "getPastContestWinners(_:completion:)"},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        if (!envelope) {
          done(std::nullopt, std::nullopt, false, {});
          return;
        }
        logContesters(reply);
        Winners winners;
        // Unlike the leaderboard, each entry is pushed exactly as PastContestWinner::parse returns
        // it, with no filtering.
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& element : *data)
            winners.push_back(PastContestWinner::parse(element));
        }
        done(std::nullopt, reply.message(), reply.passesLenientStatusTest(), std::move(winners));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get past winners"), false, {}); });
}

void ContestService::submitPost(const std::string& postID,
                                const std::string& contestID,
                                SubmitCompletion completion) {
  // A post is sent to the _new path with user_post_id.
  sendEntry("/apis/saveContestEntries_new",
            ApiRequest::fields({{"user_post_id", postID}, {"contest_id", contestID}}),
            "submitPost(_:to:completion:)", TimeoutText::standard("submit post to contest"),
            std::move(completion));
}

void ContestService::submit(const std::string& folioID,
                            const std::string& contestID,
                            SubmitCompletion completion) {
  // A lookbook is sent to the older path with folio_id instead.
  sendEntry("/apis/saveContestEntries",
            ApiRequest::fields({{"folio_id", folioID}, {"contest_id", contestID}}),
            "submit(_:to:completion:)", TimeoutText::standard("submit Lookbook to contest"),
            std::move(completion));
}

}  // namespace tavlin
