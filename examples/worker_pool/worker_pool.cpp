// An interruptible worker pool: workers take jobs from a queue guarded by a mutex and a
// condition variable, keep per-worker scratch space in a thread_specific_ptr and count the jobs
// they finish in an atomic that the main thread waits on to keep the queue short. The main
// thread interrupts and joins them on Ctrl-C or when the time given runs out.
//
//   worker_pool [workers] [seconds]      (defaults: 4 workers, 1 second)
#include <quarn/atomic/atomic.hpp>
#include <quarn/thread/condition_variable.hpp>
#include <quarn/thread/thread.hpp>
#include <quarn/thread/thread_group.hpp>
#include <quarn/thread/tss.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void on_interrupt(int) { stop_requested = 1; }

struct JobQueue {
  quarn::mutex m;
  quarn::condition_variable ready;
  std::deque<unsigned> jobs;
  quarn::atomic<unsigned> finished{0};
};

// One job: sums the digits of n in the worker's scratch text.
unsigned run_job(unsigned n, std::string& scratch) {
  scratch = std::to_string(n * 2654435761u);
  unsigned sum = 0;
  for (const char c : scratch) sum += static_cast<unsigned>(c - '0');
  return sum;
}

struct Report {
  unsigned jobs = 0;
  unsigned long checksum = 0;
  bool interrupted = false;
};

void work(JobQueue& queue, quarn::thread_specific_ptr<std::string>& scratch, Report& report) {
  scratch.reset(new std::string);
  try {
    for (;;) {
      unsigned job;
      {
        quarn::unique_lock<quarn::mutex> lock(queue.m);
        queue.ready.wait(lock, [&] { return !queue.jobs.empty(); });   // an interruption point
        job = queue.jobs.front();
        queue.jobs.pop_front();
      }
      report.checksum += run_job(job, *scratch);
      ++report.jobs;
      queue.finished.fetch_add(1);
      queue.finished.notify_one();
    }
  } catch (const quarn::thread_interrupted&) {
    report.interrupted = true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int workers = argc > 1 ? std::atoi(argv[1]) : 4;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
  if (workers < 1 || workers > 256 || !(seconds > 0)) {
    std::fprintf(stderr, "usage: worker_pool [workers 1-256] [seconds > 0]\n");
    return 2;
  }
  std::signal(SIGINT, &on_interrupt);

  JobQueue queue;
  quarn::thread_specific_ptr<std::string> scratch;
  std::vector<Report> reports(static_cast<std::size_t>(workers));
  quarn::thread_group pool;
  for (auto& report : reports) {
    pool.create_thread([&queue, &scratch, &report] { work(queue, scratch, report); });
  }

  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  unsigned next = 1;
  while (!stop_requested && std::chrono::steady_clock::now() < deadline) {
    {
      quarn::lock_guard<quarn::mutex> guard(queue.m);
      for (int i = 0; i < 64; ++i) queue.jobs.push_back(next++);
    }
    queue.ready.notify_all();
    // Refill once the workers are within one batch of the end of the queue; the timed wait
    // also lets Ctrl-C and the deadline be noticed while they are busy.
    for (unsigned seen = queue.finished.load(); next - 1 - seen > 64;
         seen = queue.finished.load()) {
      if (stop_requested || std::chrono::steady_clock::now() >= deadline) break;
      queue.finished.wait_for(seen, std::chrono::milliseconds(10));
    }
  }

  pool.interrupt_all();
  pool.join_all();

  std::printf("%s after %u jobs queued\n", stop_requested ? "stopped by Ctrl-C" : "time is up",
              next - 1);
  unsigned total = 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    std::printf("worker %zu: %u jobs, checksum %lu, %s\n", i, reports[i].jobs, reports[i].checksum,
                reports[i].interrupted ? "interrupted" : "ended");
    total += reports[i].jobs;
  }
  std::printf("done %u, left in queue %zu\n", total, queue.jobs.size());
  return 0;
}
