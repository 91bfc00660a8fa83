#pragma once

#include <QList>
#include <QString>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::options {

/// The zone tables and the tare table of the configuration as the table editor shows
/// them: rows of (value text, price level text), with the input rules applied on write.
class ZoneTable final {
public:
    enum Mode { Time = 1, DayOfWeek = 2, DayOfMonth = 3, DateToDate = 4, Tare = 5 };

    struct Row {
        QString value;
        QString level;
        bool operator==(const Row&) const = default;
    };

    explicit ZoneTable(Mode mode)
        : m_mode(mode)
    {
    }

    /// Menu text id of the mode (366..369, 942 for tare).
    int captionTextId() const;
    /// Help topic of the mode.
    int helpTopic() const;
    /// Rows of the table: the stored zone count, 10 for tare.
    int rowCount(const store::ApplicationConfig& config) const;
    /// Price levels exist with two or more records of the Price Levels file (zones only).
    bool showsLevels(const store::ApplicationConfig& config) const;
    /// The rows as the grid shows them.
    QList<Row> rows(const store::ApplicationConfig& config) const;
    /// Writes typed rows back: numbers read leniently (empty or invalid: 0), each value
    /// limited as its table demands, levels above the level count become 0.
    void apply(store::ApplicationConfig& config, const QList<Row>& rows) const;

private:
    int valueOffset(int row) const;
    int levelOffset(int row) const;
    bool wideValues() const { return m_mode == Time || m_mode == DateToDate || m_mode == Tare; }

    Mode m_mode;
};

} // namespace tillwise::options
