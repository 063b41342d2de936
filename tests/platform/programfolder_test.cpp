// Choosing and preparing the program folder.
#include "platform/programfolder.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// Sets (or clears) environment variables for one test and restores them.
class EnvGuard {
public:
    // Keeps the name's pointer, not a copy, so the name must outlive the guard, as a literal does.
    // A null value unsets the variable, while an empty but non-null one sets it to an empty
    // string.
    EnvGuard(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    // Nested guards end in reverse order, so an inner one puts back what the outer one had set.
    ~EnvGuard() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    // Keeps a variable that was unset apart from one set to nothing, as qgetenv gives an empty
    // array for both.
    bool had_;
    QByteArray old_;
};

TEST(ProgramFolder, OrderOfChoice) {
    TempFolder tmp;
    const QString arg = tmp.file("from-arg");
    const QString env = tmp.file("from-env");
    const QString home = tmp.file("xdg");
    EnvGuard e1("TOVEL_FOLDER", env);
    EnvGuard e2("XDG_DATA_HOME", home);
    QString error;
    // The argument wins even though TOVEL_FOLDER is set at the same time.
    EXPECT_EQ(resolveProgramFolder({"tovel", "--folder", arg}, &error), arg);
    EXPECT_EQ(resolveProgramFolder({"tovel", "--folder=" + arg}, &error), arg);
    EXPECT_EQ(resolveProgramFolder({"tovel"}, &error), env);
    {
        // With the variable unset the choice falls to the tovel folder under XDG_DATA_HOME.
        EnvGuard none("TOVEL_FOLDER", QString());
        EXPECT_EQ(resolveProgramFolder({"tovel"}, &error), home + "/tovel");
    }
    {
        // QString("") is empty but not null, so the variable exists here with no value and must
        // count as if it were unset.
        EnvGuard empty("TOVEL_FOLDER", QString(""));
        EXPECT_EQ(resolveProgramFolder({"tovel"}, &error), home + "/tovel");
    }
    EXPECT_TRUE(error.isEmpty());
    // The temporary names were only composed above; resolving each one must have made the folder
    // and its pic folder.
    for (const QString& f : {arg, env, home + "/tovel"}) {
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
        EXPECT_TRUE(QFileInfo(f + "/pic").isDir()) << f.toStdString();
    }
}

TEST(ProgramFolder, PathsComeBackAbsoluteAndClean) {
    TempFolder tmp;
    EnvGuard e("TOVEL_FOLDER", QString());
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    const QString got = resolveProgramFolder({"tovel", "--folder", "rel/./data/"});
    // The current directory belongs to the whole process, so it is put back before the checks,
    // whatever they find.
    QDir::setCurrent(saved);
    EXPECT_EQ(got, QDir(tmp.path()).filePath("rel/data"));
    // An existing folder with its pic folder is taken as it is.
    EXPECT_EQ(resolveProgramFolder({"tovel", "--folder", got}), got);
}

TEST(ProgramFolder, ClearErrors) {
    TempFolder tmp;
    QFile file(tmp.file("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Here the folder itself is good, but a plain file holds the name its pic folder needs.
    ASSERT_TRUE(QDir().mkpath(tmp.file("haspicfile")));
    QFile pic(tmp.file("haspicfile/pic"));
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.close();

    const struct {
        QStringList args;
        const char* mustContain;
    } cases[] = {
        {{"tovel", "--folder"}, "--folder"},
        {{"tovel", "--folder="}, "--folder"},
        {{"tovel", "--folder", ""}, "--folder"},
        {{"tovel", "--folder", tmp.file("plain-file")}, "plain-file"},
        {{"tovel", "--folder", tmp.file("plain-file/sub")}, "plain-file"},
        {{"tovel", "--folder", tmp.file("haspicfile")}, "pic"},
    };
    for (const auto& c : cases) {
        QString error;
        // A failure shows as an empty result, with the reason in the error text, which must name
        // the argument or path at fault.
        EXPECT_TRUE(resolveProgramFolder(c.args, &error).isEmpty())
            << c.args.join(' ').toStdString();
        EXPECT_TRUE(error.contains(c.mustContain)) << error.toStdString();
    }
}

TEST(ProgramFolder, SetAndGet) {
    setProgramFolder("/data/tovel");
    EXPECT_EQ(programFolder(), "/data/tovel");
    // The folder is kept between calls, so this test's path is not left for later ones.
    setProgramFolder(QString());
}

} // namespace
