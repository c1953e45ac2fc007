// A questionnaire file name that names no regular file.
#include <sys/stat.h>

#include <QFile>

#include "tests/frame/model/test_vl_class_fixture.h"
#include "tests/support/boundedrun.h"

namespace {

using QuestionnaireFiles = QuestionnaireFixture;

// Reading a FIFO with no writer blocks, and reading the zero device never ends. Each open must
// therefore still fail with 30 and stay closed within the five-second bound.
TEST_F(QuestionnaireFiles, PipeNamedAsAQuestionnaireFileBlockedTheOpen)
{
    const QString pipe = tmp.filePath("Survey.VL");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = tmp.filePath("Zero.VL");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString& path : {pipe, device}) {
        const std::optional<std::string> outcome = vltest::outcomeWithin(std::chrono::seconds(5), [&] {
            const int code = codeOf([&] { currentQuestionnaire.Open(path); });
            // The code and open state are joined into one text so that a single comparison checks
            // both.
            return "code " + std::to_string(code) + (currentQuestionnaire.IsOpen() ? ", open" : ", closed");
        });
        EXPECT_EQ(outcome, std::string("code 30, closed")) << path.toStdString();
    }
}

} // namespace
