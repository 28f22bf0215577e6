#pragma once

#include <string>

#include "class_results.hpp"

// The reports of a graded class, each written whole into the report's folder (the results'
// `folder`). Their forms are documented in the README ("A whole class at once") and checked
// against the schemas kept with the tests.
namespace zib::grade {

// report.csv: a header line, then one row per pupil and case.
std::string csvReport(const ClassResults& results);
// report.json: the exercise, then each pupil with its cases.
std::string jsonReport(const ClassResults& results);
// report.html for the teacher, one row per pupil; pupils/SLUG.html, a page per pupil.
std::string teacherPage(const ClassResults& results);
std::string pupilPage(const ClassResults& results, const PupilResult& pupil);

// The course platforms' forms, per pupil unless said otherwise.
std::string gradescopeResults(const PupilResult& pupil);  // results.json
std::string vplLines(const PupilResult& pupil);           // Comment :=>> ... Grade :=>>
std::string codegradePoints(const PupilResult& pupil);    // the share of the points, 0 to 1
std::string junitReport(const ClassResults& results);     // the whole class

// Writes a file beside its place and moves it there in one step.
void writeWhole(const std::string& file, const std::string& content);

}  // namespace zib::grade
