/*
 * Holds a fixed table of ten model names, each flagged for whether a network connection is
 * allowed; a model's code is its index. Lookups check the code's range before indexing.
 */
#include "ModelList.h"

#include <array>

namespace fwload {

namespace {
struct Model {
    const char* name;
    bool network;
};

constexpr std::array<Model, ModelList::Count> Models { {
    { "Korva30", false },
    { "Tarn40", false },
    { "Korva60", true },
    { "Korva7000", true },
    { "Korva9000", true },
    { "VPrintFM", true },
    { "Lumo7", true },
    { "Lumo9", true },
    { "Lumo11", true },
    { "Lumo14", true },
} };
} // namespace

QStringList ModelList::names()
{
    QStringList out;
    for (const Model& model : Models)
        out << QString::fromLatin1(model.name);
    return out;
}

QString ModelList::name(int code)
{
    // Code -1 or 11 yields the name at index 0.
    return QString::fromLatin1(Models[(code >= 0 && code < Count) ? code : 0].name);
}

int ModelList::codeForCommandLine(const QString& name)
{
    for (int code = 0; code < Count; ++code) {
        // Index 5 never matches, so its name falls through to 0.
        if (code != 5 && name == QLatin1String(Models[code].name))
            return code;
    }
    return 0;
}

bool ModelList::networkAllowed(int code)
{
    return code >= 0 && code < Count && Models[code].network;
}

} // namespace fwload
