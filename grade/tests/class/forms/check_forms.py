#!/usr/bin/env python3
"""Checks the reports of `zib-grade class` against their documented forms.

check_forms.py --gradescope FILE: only FILE, against Gradescope's results.json schema.

check_forms.py REPORT_FOLDER: report.json and every gradescope/*.json against the JSON schemas
beside this script, report.csv as RFC 4180 read by Python's csv module, the VPL lines and the
CodeGrade points by the forms those platforms read, junit.xml against junit.xsd (xmllint).
Each form is also checked to say what report.json says. Prints what is wrong; exit status 1
when anything is.
"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import jsonschema

here = os.path.dirname(os.path.abspath(__file__))
problems = []


def problem(text):
    problems.append(text)


def schema(name):
    with open(os.path.join(here, name), encoding="utf-8") as file:
        return json.load(file)


def validate(instance, schema_name, what):
    try:
        jsonschema.validate(instance, schema(schema_name))
    except jsonschema.ValidationError as error:
        problem(f"{what}: {error.message} at {list(error.absolute_path)}")


def points(value):
    return round(float(value), 2)


if sys.argv[1] == "--gradescope":
    with open(sys.argv[2], encoding="utf-8") as file:
        validate(json.load(file), "gradescope-results.schema.json", sys.argv[2])
    for text in problems:
        print(text)
    sys.exit(1 if problems else 0)

folder = sys.argv[1]
with open(os.path.join(folder, "report.json"), encoding="utf-8") as file:
    report = json.load(file)
validate(report, "report.schema.json", "report.json")
pupils = report["pupils"]
slugs = {pupil["pupil"]: pupil["page"][len("pupils/"):-len(".html")] for pupil in pupils}
for pupil in pupils:
    if points(sum(c["score"] for c in pupil["cases"])) != points(pupil["score"]):
        problem(f"report.json: {pupil['pupil']}'s score is not the sum of the cases'")
    for case in pupil["cases"]:
        for key in ("picture", "overlay", "reference_picture"):
            if case[key] is not None and not os.path.isfile(os.path.join(folder, case[key])):
                problem(f"report.json: {case[key]} is not there")

# report.csv: RFC 4180 with CRLF line ends, a header, one row per pupil and case.
with open(os.path.join(folder, "report.csv"), encoding="utf-8", newline="") as file:
    text = file.read()
header = ["pupil", "case", "status", "score", "points", "matched", "messages"]
if not text.startswith(",".join(header) + "\r\n") or not text.endswith("\r\n"):
    problem("report.csv: its lines do not end in CRLF")
rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
if rows[0] != header:
    problem(f"report.csv: the header is {rows[0]}")
expected = []
for pupil in pupils:
    name = pupil["pupil"]
    if name[:1] in ("=", "+", "-", "@"):
        name = "'" + name
    for case in pupil["cases"]:
        expected.append([name, case["case"], case["status"], points(case["score"]),
                         points(case["points"]), "\n".join(case["messages"])])
got = [[r[0], r[1], r[2], points(r[3]), points(r[4]), r[6]] for r in rows[1:]]
if got != expected:
    problem("report.csv: its rows do not say what report.json says")

# Gradescope: results.json per pupil.
for pupil in pupils:
    path = os.path.join(folder, "gradescope", slugs[pupil["pupil"]] + ".json")
    with open(path, encoding="utf-8") as file:
        results = json.load(file)
    validate(results, "gradescope-results.schema.json", path)
    tests = results.get("tests", [])
    if [t["name"] for t in tests] != [c["case"] for c in pupil["cases"]]:
        problem(f"{path}: not one test per case")
    if [points(t["max_score"]) for t in tests] != [points(c["points"]) for c in pupil["cases"]]:
        problem(f"{path}: max_score is not the case's points")
    if points(results["score"]) != points(pupil["score"]):
        problem(f"{path}: the score is not the pupil's")

# VPL: comment lines, then the grade as the last line that starts with "Grade :=>>".
for pupil in pupils:
    path = os.path.join(folder, "vpl", slugs[pupil["pupil"]] + ".txt")
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    if lines[-1] != "":
        problem(f"{path}: does not end with a line end")
    lines = lines[:-1]
    for line in lines[:-1]:
        if not line.startswith("Comment :=>>"):
            problem(f"{path}: {line!r} is no comment line")
    grade = re.fullmatch(r"Grade :=>>(\d+(?:\.\d+)?)", lines[-1])
    if not grade or points(grade.group(1)) != points(pupil["score"]):
        problem(f"{path}: the last line {lines[-1]!r} is not the pupil's grade")
    titles = [line for line in lines if line.startswith("Comment :=>>-")]
    if len(titles) != len(pupil["cases"]):
        problem(f"{path}: not one title per case")

# CodeGrade: the share of the points as the one float its Capture Points test reads.
for pupil in pupils:
    path = os.path.join(folder, "codegrade", slugs[pupil["pupil"]] + ".txt")
    with open(path, encoding="utf-8") as file:
        text = file.read()
    share = re.fullmatch(r"(\d+\.\d+)\n", text)
    want = pupil["score"] / pupil["points"] if pupil["points"] else 0
    if not share or not 0 <= float(share.group(1)) <= 1 or abs(float(share.group(1)) - want) > 1e-3:
        problem(f"{path}: {text!r} is not the share {want}")

# JUnit XML: valid against the schema; a testcase per pupil and case; a failure for each case
# that differs, an error for each that did not compile or run; attachments that are there.
junit = os.path.join(folder, "junit.xml")
checked = subprocess.run(["xmllint", "--noout", "--schema", os.path.join(here, "junit.xsd"), junit],
                         capture_output=True, text=True)
if checked.returncode != 0:
    problem("junit.xml: " + checked.stderr.strip())
suites = ElementTree.parse(junit).getroot().findall("testsuite")
if len(suites) != 1 or suites[0].get("name") != report["exercise"]:
    problem("junit.xml: not one testsuite for the exercise")
cases = suites[0].findall("testcase") if suites else []
flat = [(p["pupil"], c) for p in pupils for c in p["cases"]]
if [(t.get("classname"), t.get("name")) for t in cases] != [(n, c["case"]) for n, c in flat]:
    problem("junit.xml: not one testcase per pupil and case, in order")
for testcase, (name, case) in zip(cases, flat):
    kind = {"equal": None, "differs": "failure"}.get(case["status"], "error")
    found = [child.tag for child in testcase if child.tag in ("failure", "error")]
    if found != ([kind] if kind else []):
        problem(f"junit.xml: {name} {case['case']} ({case['status']}) has {found}")
    if kind == "failure" and any(m not in testcase.find("failure").text for m in case["messages"]):
        problem(f"junit.xml: {name} {case['case']}: the failure lacks differences")
    out = testcase.find("system-out")
    attached = re.findall(r"^\[\[ATTACHMENT\|(/[^\]]+)\]\]$", out.text if out is not None else "", re.M)
    if case["overlay"] and os.path.join(os.path.abspath(folder), case["overlay"]) not in attached:
        problem(f"junit.xml: {name} {case['case']}: the overlay is not attached")
    for path in attached:
        if not os.path.isfile(path):
            problem(f"junit.xml: the attachment {path} is not there")
failures = sum(1 for _, c in flat if c["status"] == "differs")
if suites and suites[0].get("failures") != str(failures):
    problem("junit.xml: the failures counted are not the cases that differ")

for text in problems:
    print(text)
sys.exit(1 if problems else 0)
