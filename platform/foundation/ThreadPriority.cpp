/*
 * Puts the calling thread under SCHED_BATCH with the required priority 0, ignoring refusal.
 */
#include "platform/foundation/ThreadPriority.hpp"

#include <pthread.h>
#include <sched.h>

namespace kit {

void runAsBackgroundWork() {
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
}

}  // namespace kit
