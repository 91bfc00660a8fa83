/*
 * Returns the firmware signature lists checked before a font write; each is empty here.
 */
#include "FontSignatures.h"

namespace fwload {

QList<QByteArray> FontSignatures::model1Patch()
{
    return {};
}
QList<QByteArray> FontSignatures::model1Blank()
{
    return {};
}
QList<QByteArray> FontSignatures::model0Clock()
{
    return {};
}

} // namespace fwload
