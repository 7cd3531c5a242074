/*
 * Runs a callable on a new pthread with the requested stack size and joins it, while a StackWork
 * record on the caller's frame carries any exception back to be rethrown.
 */
#include "util/large_stack.h"

#include <pthread.h>

#include <exception>

namespace plyx::util {
namespace {

struct StackWork {
  const std::function<void()>* work;
  std::exception_ptr error;
};

void* runStackWork(void* argument) {
  auto* job = static_cast<StackWork*>(argument);
  try {
    (*job->work)();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void runOnLargeStack(std::size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return work();
  StackWork job{&work, nullptr};
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
                       pthread_create(&thread, &attributes, runStackWork, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return work();
  // The join must come before the rethrow, because the thread writes job, which lives on this
  // frame.
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace plyx::util
