#pragma once

#include "processing/batch_job.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>
#include <vector>

namespace vellumora::app {

// A batch job on a thread of its own. What the job reports reaches the
// window's thread through queued signals, in the order the job reported it.
class BackgroundRun : public QObject {
    Q_OBJECT

public:
    explicit BackgroundRun(std::unique_ptr<processing::BatchJob> job, QObject* parent = nullptr);
    // Stops the run and waits for the documents in progress.
    ~BackgroundRun() override;
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    void start();
    // Each document's result, in document order; complete once finished()
    // has been received.
    const std::vector<processing::DocumentResult>& results() const { return results_; }
    // The documents in progress are finished, no other is started.
    void request_stop();
    bool stop_requested() const;

signals:
    // One document's lines, or a line of the run's own.
    void logged(const QStringList& messages);
    void progressed(int done, int total, const QString& file);
    void finished(int succeeded, int failed, int not_started);
    // The job itself failed, not one of its documents.
    void failed(const QString& error);

private:
    std::unique_ptr<processing::BatchJob> job_;
    std::vector<processing::DocumentResult> results_;
    std::jthread thread_;
};

}  // namespace vellumora::app
