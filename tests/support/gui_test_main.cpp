// The GUI tests run without a display: the offscreen platform is chosen
// before the application object exists (test discovery runs this program
// during the build too).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/forms.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    ::testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    const int result = RUN_ALL_TESTS();
    Application->Shutdown();
    return result;
}
