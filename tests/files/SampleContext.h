/*
 * Builds the RecordContext shared by the file tests. It sets small record counts for the files it
 * keeps, 12-byte captions for files 1 to 41, and four-byte PLU codes, prices and costs with three
 * price levels. It also sets short list capacities, such as 20 macro keystrokes, 6 menu items, 6
 * report links and 3 action steps.
 */
#pragma once

#include "files/RecordContext.h"

/// A family-A application that uses every register file the PC keeps, with small counts.
inline tillwise::files::RecordContext sampleContext()
{
    tillwise::files::RecordContext ctx;
    for (int n :
        { 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 24, 25, 26, 27, 28, 29, 30, 31 })
        ctx.records[n] = 4;
    // Files not named in these assignments keep whatever count RecordContext starts with.
    ctx.records[1] = 1;
    ctx.records[4] = 12;
    ctx.records[16] = ctx.records[17] = ctx.records[18] = 3;
    ctx.records[22] = 2;
    ctx.records[23] = 2;
    ctx.records[35] = 1;
    ctx.records[41] = 2;
    for (int n = 1; n <= 41; ++n)
        ctx.captionSize[n] = 12;
    ctx.pluCodeSize = 4;
    ctx.pluExtraCaptionSize = 10;
    ctx.pluPriceLevels = 3;
    ctx.pluPriceSize = 4;
    ctx.pluCostSize = 4;
    ctx.pluInventoryQuantitySize = 4;
    ctx.pluInventoryMinimumSize = 2;
    ctx.pluFlags = 0x07FF;
    ctx.taxRegularBreakPoints = 5;
    ctx.taxIrregularBreakPoints = 5;
    ctx.clerkFlags = 0x0F;
    ctx.clerkPaymentRates = 3;
    ctx.reportLinks = 6;
    for (auto& b : ctx.balance)
        b = { 4, 2, 2, 10, 2, 0x01B1 };
    ctx.endorsementTextSize = 30;
    ctx.endorsementTextLines = 4;
    ctx.largeKeyboards = true;
    ctx.macroKeystrokes = 20;
    ctx.menuItems = 6;
    ctx.windowItems = 8;
    ctx.condimentItems = 8;
    ctx.actionSteps = 3;
    ctx.periodOneAmountSize = 5;
    return ctx;
}
