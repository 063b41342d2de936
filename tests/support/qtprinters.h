// How a failed check prints Qt's values: as text, not as the bytes of the
// object. The test build puts this header before everything else in every
// file of every test program (tests/CMakeLists.txt), so that each value
// prints the same way wherever the check stands.
//
// It also refuses EXPECT_EQ and EXPECT_NE on two C strings: they would
// compare the pointers. Such a check does not compile; EXPECT_STREQ and
// EXPECT_STRNE compare the texts.
#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral("] [")).toStdString() << ']';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    // Printable ASCII as it stands, any other byte as \xNN.
    *os << "QByteArray(" << b.size() << " bytes) \"";
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
            *os << c;
        } else {
            static const char kHex[] = "0123456789abcdef";
            *os << "\\x" << kHex[u >> 4] << kHex[u & 15];
        }
    }
    *os << '"';
}
inline void PrintTo(const QDate& d, std::ostream* os) {
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("QDate(invalid)"));
}
inline void PrintTo(const QTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString()
                        : std::string("QTime(invalid)"));
}
inline void PrintTo(const QDateTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString()
                        : std::string("QDateTime(invalid)"));
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "QPoint(" << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QPointF& p, std::ostream* os) {
    *os << "QPointF(" << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << "QSize(" << s.width() << " x " << s.height() << ')';
}
inline void PrintTo(const QSizeF& s, std::ostream* os) {
    *os << "QSizeF(" << s.width() << " x " << s.height() << ')';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ' ' << r.width() << " x " << r.height() << ')';
}
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "QRectF(" << r.x() << ", " << r.y() << ' ' << r.width() << " x " << r.height() << ')';
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
    if (!v.isValid()) {
        *os << "QVariant(invalid)";
        return;
    }
    *os << "QVariant(" << v.typeName();
    if (v.isNull())
        *os << ", null";
    else if (v.canConvert<QString>())
        *os << ", \"" << v.toString().toStdString() << '"';
    *os << ')';
}

QT_END_NAMESPACE

namespace testing::internal {

template <>
AssertionResult CmpHelperEQ<const char*, const char*>(const char*, const char*, const char* const&,
                                                      const char* const&) = delete;
template <>
AssertionResult CmpHelperEQ<char*, char*>(const char*, const char*, char* const&,
                                          char* const&) = delete;
template <>
AssertionResult CmpHelperEQ<const char*, char*>(const char*, const char*, const char* const&,
                                                char* const&) = delete;
template <>
AssertionResult CmpHelperEQ<char*, const char*>(const char*, const char*, char* const&,
                                                const char* const&) = delete;
template <>
AssertionResult CmpHelperNE<const char*, const char*>(const char*, const char*, const char* const&,
                                                      const char* const&) = delete;

} // namespace testing::internal
