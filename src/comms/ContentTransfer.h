
namespace tillwise::comms {

#pragma once

class JobContext;

/// Moves an application's content between PC and register inside a job: configuration
/// and text record, register files in type order, the PLU file (by number or through the
/// code index), logos, touch keys and key pictures, report definitions, and the update
/// file. Every step does nothing when the job already has an error; the direction
/// follows the job kind.
class ContentTransfer final {
public:
    enum class Logo { Graphic, Graphic2, Screen };
    enum class KeyMode { All, OneLevel, OneKey, EndMarkers };

    explicit ContentTransfer(JobContext& job)
        : m_job(job)
    {
    }

    /// Kinds 0, 1, 2, 9: the whole application.
    void transferApplication();
    /// The configuration record as register file 254, the text record as 255.
    void transferRecord254();
    void transferRecord255();
    /// The PLU file (also the whole of kind 18).
    void transferPlu();
    void transferLogo(Logo logo);
    /// 0: nothing done or an error; 1: keys went; 3: keys and pictures went. `n` is the
    /// level (OneLevel) or the key number (OneKey); for EndMarkers bit 0 asks for the key
    /// end marker and bit 1 for the picture end marker.
    int transferKeys(KeyMode mode, int n = 0);
    /// Kind 1 with the VBC switch: the built-in report definitions.
    void sendReportDefinitions();
    /// Kinds 3 and 8: what the update file lists.
    void sendUpdateFile();

private:
    JobContext& m_job;
};

} // namespace tillwise::comms
