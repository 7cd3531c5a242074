#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "trellog/logger.h"

namespace trellog {

/// The one Logger implementation: a component and task, a sink list and data shared by all
/// its records, and a counter numbering its sessions.
class BasicLogger : public Logger {
 public:
  BasicLogger(std::string component, std::string task, std::vector<std::shared_ptr<Sink>> sinks,
              std::string session_id, Data data, bool text_mode);

  void RegisterSink(std::shared_ptr<Sink> sink) override;
  std::string SessionName() const override { return task_; }
  std::shared_ptr<Logger> WithData(const Data& data) override;

 protected:
  void Write(LogLevel level, const std::source_location& location, std::string_view action,
             const std::exception* err, std::initializer_list<const Data*> data) override;
  std::shared_ptr<Logger> NewSession(std::string_view task,
                                     std::initializer_list<const Data*> data) override;

 private:
  // The base data merged with `extra`, plus this logger's session id when it has one.
  Data DerivedData(std::initializer_list<const Data*> extra) const;
  void Send(LogLevel level, const std::string& bytes);

  std::string component_;
  std::string task_;
  std::vector<std::shared_ptr<Sink>> sinks_;
  std::string session_id_;
  std::atomic<std::uint64_t> next_session_{0};
  Data data_;
  bool text_mode_;
};

}  // namespace trellog
