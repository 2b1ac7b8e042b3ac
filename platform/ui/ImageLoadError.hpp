#pragma once
// Why an image or file could not be had for an address. Handed to the completions of the image
// downloader and cache in place of a result; callers log `description` and may branch on `kind`.

#include <string>

namespace kit {

struct ImageLoadError {
  enum class Kind {
    noAddress,    // no address was given
    transfer,     // the request failed: no connection, timed out, cut short, too large
    badStatus,    // the server answered with a status other than 2xx
    undecodable,  // the bytes are no image this app reads, or too many pixels for its budget
    notCached,    // a look-up that may not download found nothing
    superseded,   // the view was given another address (or none) before this one arrived
  };

  Kind kind = Kind::transfer;
  std::string description;
};

}  // namespace kit
