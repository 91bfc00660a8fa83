#pragma once

#include <QRect>

namespace tillwise::shell {

/// The arithmetic of the main window's register-information panel: from the widths of its
/// labels, where each label goes and how large the panel is, with or without the
/// "Update available" line.
class CrInfoLayout final {
public:
    struct Input {
        int firmwareCaptionWidth = 0;
        int serialCaptionWidth = 0;
        int firmwareValueWidth = 0;
        int serialValueWidth = 0;
        int labelHeight = 13;
        /// The update label as placed in the panel (left, width, height).
        int updateLeft = 30;
        int updateWidth = 0;
        int updateHeight = 13;
        bool showUpdate = false;
    };
    struct Result {
        int panelWidth = 0;
        int panelHeight = 0;
        QRect firmwareCaption;
        QRect serialCaption;
        QRect firmwareValue;
        QRect serialValue;
        QRect update; ///< empty when hidden
    };

    static Result compute(const Input& input);
};

} // namespace tillwise::shell
