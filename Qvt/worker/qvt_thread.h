// CQVTThread: the worker thread of one application window. The window's handlers turn
// user actions into requests (CQVTAppMsg: a numbered request or a typed job) and post them; the worker serves them one after
// the other, first in first out, in the application (ThreadRequestTarget) outside every
// lock, so a poster never waits for a long request. A stop request lets the request in
// service finish, deletes the unserved ones, tells the window that its worker has gone and
// frees the worker.
//
// The queue itself says whether work is waiting (a condition variable wakes the worker),
// so no request can stay queued unserved for want of a wake-up. An exception that escapes
// a request is shown in the error dialog and the worker goes on with the next request.
//
// Threads: Post from any thread; everything else belongs to the worker's own thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "Qvt/export.h"
#include "Qvtcom/base/dlist.h"

class CQVTThread;

// Request kinds: 4197 also runs without a worker (at once, in the caller's thread), 4199
// only in a worker; kStopRequest ends the worker and is never queued.
inline constexpr int kRequestRunAlways = 4197;
inline constexpr int kRequestWorkerOnly = 4199;
inline constexpr int kStopRequest = -1;

// A typed request: the work itself. What it captures is released when it has run, or
// when its queue goes away before it could run.
using WorkerJob = std::function<void()>;

// The receiver of the requests: the application behind the window.
class QVT_SHELL_API ThreadRequestTarget {
 public:
  virtual ~ThreadRequestTarget();
  virtual void OnThreadRequest(int request, int parameter, std::intptr_t data) = 0;
  // Runs a typed request in the serving thread; the default runs it.
  virtual void RunWorkerJob(const WorkerJob& job);
  // A queued request that will never be served (its queue went away first): frees what
  // data carries for that request, where the request owns it.
  virtual void DropThreadRequest(int request, int parameter, std::intptr_t data);
};

// What the worker tells the window that owns it.
class QVT_SHELL_API WorkerOwner {
 public:
  virtual ~WorkerOwner();
  // The number of requests queued and not yet done changed by delta. Called under the
  // worker's queue lock: the owner only counts.
  virtual void AdjustPendingRequests(int delta) = 0;
  // The worker has left its loop and is about to free itself; the owner forgets it
  // (under its own worker lock) so that its next close succeeds. No worker lock is held.
  virtual void WorkerEnded(CQVTThread* worker) = 0;
};

// The process's macro player as the worker paces it: paused by every request, resumed
// when the queue has run empty, so the next recorded key plays only after the application
// has served everything the previous one caused.
class QVT_SHELL_API MacroPacer {
 public:
  virtual ~MacroPacer();
  virtual void Pause() = 0;
  virtual void Go() = 0;
};

// One queued request; the link is embedded so queueing allocates no list node.
class QVT_SHELL_API CQVTAppMsg {
 public:
  CQVTAppMsg(int kind, int request, int parameter, std::intptr_t data)
      : parameter(parameter), data(data), kind(kind), request(request) {}
  CQVTAppMsg(int kind, WorkerJob job) : kind(kind), job(std::move(job)) {}
  virtual ~CQVTAppMsg();

  DLink link;
  int parameter = 0;
  std::intptr_t data = 0;
  int kind;
  int request = 0;
  WorkerJob job;  // a typed request; empty for a numbered one
};

class QVT_SHELL_API CQVTThread {
 public:
  // Not started; Start runs the thread.
  CQVTThread();
  CQVTThread(const CQVTThread&) = delete;
  CQVTThread& operator=(const CQVTThread&) = delete;

  // Links window, application and macro player (any may be null) before Start.
  void Link(WorkerOwner* window, ThreadRequestTarget* application, MacroPacer* macro);
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }

  // Starts the thread (once). From then on the worker owns itself: it frees itself when it
  // has ended after a stop request, so the caller must not delete it.
  void Start();

  // kStopRequest asks the worker to end; any other kind is queued (the macro player is
  // paused and the window's pending count raised). Returns at once.
  virtual void Post(int kind, int request, int parameter, std::intptr_t data);
  // Queues a typed request of the kind as Post queues a numbered one.
  void PostJob(int kind, WorkerJob job);

  // Requests queued, including the one in service.
  int QueuedCount() const;

 protected:
  // Deletes every request still queued. Protected: a started worker frees itself.
  virtual ~CQVTThread();

 private:
  // Queues message (the lock held).
  void Queue(CQVTAppMsg* message);
  void ThreadMain();
  // Serves one request, showing an exception that escapes it.
  void Serve(const CQVTAppMsg& message);

  WorkerOwner* window_ = nullptr;
  ThreadRequestTarget* application_ = nullptr;
  MacroPacer* macro_ = nullptr;
  std::string name_;

  mutable std::mutex mutex_;        // guards queue_, stop_ and the owner's pending count
  std::condition_variable wake_;    // signalled per posted request and per stop request
  DList queue_;                     // of CQVTAppMsg, first in first out
  bool stop_ = false;
};

// A request of an application: queued to its worker when it has one; without one, kind
// kRequestRunAlways runs at once in the calling thread and every other kind is dropped.
QVT_SHELL_API void PostAppRequest(CQVTThread* worker, ThreadRequestTarget& application,
                                  int kind, int request, int parameter, std::intptr_t data);
// The same for a typed request.
QVT_SHELL_API void PostAppJob(CQVTThread* worker, ThreadRequestTarget& application, int kind,
                              WorkerJob job);
