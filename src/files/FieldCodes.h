#pragma once

#include "files/RecordContext.h"

namespace tillwise::files {

/// The codes by which the file editor, the CSV exchange and the flag-caption tables address
/// the fields of register file records, with each code's column caption and display width.
namespace FieldCodes {

enum Code : int {
    RecordNumber = 1,
    CodeNumber = 2,
    Caption = 3,
    ExtraCaption = 4,
    Dept = 5,
    Print1 = 6,
    Print2 = 7,
    Options1 = 8,
    Options2 = 9,
    Tax = 10,
    KP = 11,
    Special = 12,
    Link = 13,
    Cost = 14,
    InvQty = 15,
    InvAmt = 16,
    InvMin = 17,
    Group = 18,
    Draw = 19,
    Rate = 20,
    Discount = 21,
    Secret = 22,
    Exempt = 23,
    SignOn = 24,
    OverTender = 25,
    Curr = 26,
    Prefix = 27,
    ReportLinks = 28,
    AmountLimit = 29,
    MacroKeys = 30,
    MenuItems = 31,
    LookUpItems = 32,
    RegularBreaks = 33,
    IrregularBreaks = 34,
    Limit = 35,
    Group2 = 36,
    Action = 37,
    Dept2 = 38,
    PaymentRates = 39,
    PriceFirst = 40,
    PriceLast = 59,
    CondiFirst = 60,
    CondiLast = 63,
    Level = 64,
    Match = 65,
    ActionSteps = 66,
    DiscNumber = 67,
    TimeLink = 68,
    TimeUnit = 69,
    SalesPerson = 70,
    Start = 71,
    End = 72,
    Type = 73
};

/// The UI text of a column caption for field `code` in file `n`; 0 for none.
int captionTextId(int code, int n);
/// Display width in characters of field `code` in file `n`.
int width(int code, int n, const RecordContext& context);
/// Width of a price or cost of `size` bytes: 2 -> 5, 3 -> 8, 4 -> 10, 5 -> 11, else 3.
int priceWidth(int size);
/// Twice the period-1 amount size of the report totalizers, 8 when that is 0.
int amountWidth(const RecordContext& context);
/// Width of the record-number column: the digits of the record count.
int recordNumberWidth(qint64 records);
/// Whether the field is a list edited in a list editor (its cell shows the entry count).
bool isList(int code);
/// Whether the field is a bit list (Print, Options, Tax, KP, Special, condiments).
bool isFlagField(int code);

} // namespace FieldCodes

} // namespace tillwise::files
