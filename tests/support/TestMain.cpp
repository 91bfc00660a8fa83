// Shared main of every test program: an offscreen QApplication (so widget tests and
// QImage work alike), a fixed locale and time zone, and a temporary program folder.
#include "TestHome.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("TZ", "UTC", 1);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
