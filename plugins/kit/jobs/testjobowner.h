#pragma once
// An owner that keeps count of its test jobs (a test panel does): it learns, on its own thread,
// when a job is made and freed with it as owner and when a run's end has been handled. The jobs
// find it from their owner object, so that they know nothing of the window above them.
namespace vnt::kit {

class TestJob;

class ITestJobOwner {
public:
    virtual ~ITestJobOwner() = default;
    virtual void AddJob(const TestJob* job) = 0;
    virtual void RemoveJob(const TestJob* job) = 0;
    virtual void JobEnded() = 0;
};

} // namespace vnt::kit
