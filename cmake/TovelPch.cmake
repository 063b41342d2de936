# Precompiled headers. Reading the Qt headers (and for a test file
# GoogleTest's) is most of a file's compile time, so the headers most files
# include are compiled once: once for the program's libraries, and once for
# the test programs. Every library and test program reuses that one; a file
# compiles as if the headers stood first in it. They are off unless
# TOVEL_PCH=ON is given: with them each file loads a header image of about
# 200 MB, and the system time that costs was not shown to pay for itself. A precompiled header is used only under the same Qt module
# macros (QT_SQL_LIB, ...) as it was made with, where its headers look at
# them: so each is made with the Qt modules that every one of its users
# has (the libraries' without Qt Sql, which the platform layer lacks).
# -Winvalid-pch warns where a file cannot use its header (the build is kept
# free of warnings, so that shows).
option(TOVEL_PCH "Precompile the Qt and GoogleTest headers" OFF)

set(TOVEL_PCH_QT
    <QApplication> <QCheckBox> <QComboBox> <QCoreApplication> <QDate> <QDateTime>
    <QDialog> <QDir> <QEvent> <QFile> <QFileInfo> <QFont> <QFrame> <QGroupBox>
    <QHash> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QList> <QPainter>
    <QPointer> <QPushButton> <QRadioButton> <QScreen> <QString> <QStringList>
    <QStyle> <QTimer> <QVariant> <QVector> <QWidget>)

# The test programs' headers: the printers for Qt's values first (every test
# file begins with them, see tests/CMakeLists.txt), then Qt Test and the Qt
# headers the tests include most.
set(TOVEL_PCH_TESTS
    ${PROJECT_SOURCE_DIR}/tests/support/qtprinters.h <gtest/gtest.h> <QTest>
    <QAbstractButton> <QMessageBox> <QPrinter> <QProcess> <QRegularExpression>
    <QTableView> <QToolButton> <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
    ${TOVEL_PCH_QT})

if(TOVEL_PCH)
  add_compile_options(-Winvalid-pch)
endif()

# A target that only makes the precompiled headers `HEADERS` under the Qt
# modules and libraries `LIBS` (a target whose headers are reused needs a
# file of its own to compile).
function(tovel_pch_of name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "// Precompiled headers only.\n")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# The libraries' headers, compiled on their own with the libraries' flags
# (made once Qt is found).
function(tovel_pch_target)
  if(TOVEL_PCH)
    tovel_pch_of(tovel_pch HEADERS ${TOVEL_PCH_QT}
                 LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport)
  endif()
endfunction()

# A library of the program uses the libraries' precompiled headers.
function(tovel_library_pch target)
  if(TOVEL_PCH)
    target_precompile_headers(${target} REUSE_FROM tovel_pch)
  endif()
endfunction()

# The test programs' precompiled headers (made once tests/ is read: they need
# Qt Test and GoogleTest).
function(tovel_tests_pch_target)
  if(TOVEL_PCH)
    tovel_pch_of(tovel_testpch HEADERS ${TOVEL_PCH_TESTS}
                 LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport
                      Qt6::Test GTest::gtest)
    tovel_same_test_macros(tovel_testpch)
  endif()
endfunction()

# Qt Test defines the folder of each test program's sources and build as a
# macro, which its headers look at; a precompiled header made under one
# folder's value is refused under another's. No test looks them up (they
# serve QFINDTESTDATA), so each test program goes without them.
function(tovel_same_test_macros target)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# A test program (or a tool built like one) uses the test programs'
# precompiled headers; without them every file begins with the printers.
function(tovel_tests_pch target)
  if(TOVEL_PCH)
    tovel_same_test_macros(${target})
    target_precompile_headers(${target} REUSE_FROM tovel_testpch)
  else()
    target_compile_options(${target} PRIVATE
                           "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/qtprinters.h")
  endif()
endfunction()
