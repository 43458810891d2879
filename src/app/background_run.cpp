#include "app/background_run.h"

#include <exception>

namespace vellumora::app {
namespace {

class SignallingObserver : public processing::RunObserver {
public:
    SignallingObserver(BackgroundRun& run, std::vector<processing::DocumentResult>& results)
        : run_(run), results_(results)
    {
    }
    void log(const std::string& message) override { lines_ << QString::fromStdString(message); }
    // The job redraws after each document: its lines go to the window in
    // one piece, which spares the window a layout pass per line.
    void redraw() override
    {
        if (!lines_.isEmpty()) {
            emit run_.logged(lines_);
            lines_.clear();
        }
    }
    void progress(std::size_t done, std::size_t total, const std::string& file) override
    {
        emit run_.progressed(static_cast<int>(done), static_cast<int>(total),
                             QString::fromStdString(file));
    }
    void document_done(const processing::DocumentResult& result) override
    {
        results_.push_back(result);
    }

private:
    BackgroundRun& run_;
    std::vector<processing::DocumentResult>& results_;
    QStringList lines_;
};

}  // namespace

BackgroundRun::BackgroundRun(std::unique_ptr<processing::BatchJob> job, QObject* parent)
    : QObject(parent), job_(std::move(job))
{
}

BackgroundRun::~BackgroundRun()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void BackgroundRun::start()
{
    thread_ = std::jthread([this](std::stop_token stop) {
        SignallingObserver observer(*this, results_);
        try {
            const processing::BatchSummary summary = job_->run(observer, stop);
            observer.redraw();
            emit finished(summary.succeeded, summary.failed, summary.not_started);
        } catch (const std::exception& failure) {
            // Each document's failure stays in the job; anything else must
            // still end the run, not the program.
            observer.redraw();
            emit failed(QString::fromUtf8(failure.what()));
        }
    });
}

void BackgroundRun::request_stop() { thread_.request_stop(); }

bool BackgroundRun::stop_requested() const { return thread_.get_stop_token().stop_requested(); }

}  // namespace vellumora::app
