#pragma once

#include <QByteArray>

#include <span>

namespace tillwise::comms {

class JobContext;

/// The built-in report definitions an install sends to a register with the VBC switch
/// on: 41 texts of at most 49 characters, each sent as "U1700;" and the text.
namespace ReportDefinitions {

std::span<const char* const> table();
/// Sends the texts up to the first empty one.
void send(JobContext& job);

} // namespace ReportDefinitions

} // namespace tillwise::comms
