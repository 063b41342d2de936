#include "members/memberreports.h"

namespace tovel::members {

namespace {
std::function<MitpallChoice()>& mitpallSource() {
    static std::function<MitpallChoice()> source;
    return source;
}
std::function<AlfonPrintout()>& alfonSource() {
    static std::function<AlfonPrintout()> source;
    return source;
}
} // namespace

void setMitpallChoiceSource(std::function<MitpallChoice()> source) {
    mitpallSource() = std::move(source);
}

MitpallChoice CurrentMitpallChoice() {
    return mitpallSource() ? mitpallSource()() : MitpallChoice{};
}

void setAlfonSource(std::function<AlfonPrintout()> source) {
    alfonSource() = std::move(source);
}

} // namespace tovel::members
