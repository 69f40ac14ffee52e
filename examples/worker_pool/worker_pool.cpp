// An interruptible worker pool: workers take jobs from a queue guarded by a mutex and a
// condition variable, keep per-worker scratch space in a thread_specific_ptr and count the jobs
// they finish in an atomic that the main thread waits on to keep the queue short. The main
// thread interrupts and joins them on Ctrl-C or when the time given runs out.
//
//   worker_pool [--workers N] [--seconds S]      (defaults: 4 workers, 1 second)
//   worker_pool N S                              (the same, as arguments)
#include "command_line.hpp"

#include <quarn/atomic/atomic.hpp>
#include <quarn/thread/condition_variable.hpp>
#include <quarn/thread/thread.hpp>
#include <quarn/thread/thread_group.hpp>
#include <quarn/thread/tss.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace po = quarn::program_options;

namespace {

const example::program program{
    "worker_pool", "[options] [WORKERS [SECONDS]]",
    "Runs a pool of worker threads that take jobs from a queue until the time is up or Ctrl-C\n"
    "is pressed, then interrupts and joins them and shows what each one did."};

// "1 job", "2 jobs".
std::string jobs(unsigned long n) { return std::to_string(n) + (n == 1 ? " job" : " jobs"); }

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
  int workers = 0;
  double seconds = 0;
  po::options_description options;
  options.add_options()
      ("workers,w", po::value<int>(&workers)->default_value(4)->value_name("n"), "how many worker threads (1 to 256)")
      ("seconds,s", po::value<double>(&seconds)->default_value(1.0)->value_name("s"),
       "how long to queue jobs (more than 0, at most 3600)");
  po::positional_options_description positional;
  positional.add("workers", 1).add("seconds", 1);
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, options, po::options_description(),
                                                    positional, vm))
    return *stop;
  if (workers < 1 || workers > 256)
    return example::report_usage_error(program, "option '--workers' takes 1 to 256, not " + std::to_string(workers));
  if (!(seconds > 0 && seconds <= 3600))
    return example::report_usage_error(
        program, "option '--seconds' takes more than 0 and at most 3600, not " + (std::ostringstream() << seconds).str());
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

  std::printf("%s after %s queued\n", stop_requested ? "stopped by Ctrl-C" : "time is up",
              jobs(next - 1).c_str());
  unsigned total = 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    std::printf("worker %zu: %s, checksum %lu, %s\n", i, jobs(reports[i].jobs).c_str(), reports[i].checksum,
                reports[i].interrupted ? "interrupted" : "ended");
    total += reports[i].jobs;
  }
  std::printf("done %u, left in queue %zu\n", total, queue.jobs.size());
  return example::success;
}
