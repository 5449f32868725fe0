// votelist.com in DOSBox-X on the processors before the 386, which it must
// turn away with a line and a status while the batch file that started it
// goes on; a 386 that lists as usual; and the bell, on DOSBox-X's BIOS, whose
// teletype draws a blank after its beep where the cell has attribute 07h.
//
//   VOTELIST_DOS_BUILD=build-dos node --test tests/e2e/dos/emulated/startup_test.mjs
//
// with the package installed (.ci/dos.sh installs it in the DOS tests' tree
// and names it in NODE_PATH).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { readScreen, runDosboxX, text } from "./dosbox_x.mjs";

const build = process.env.VOTELIST_DOS_BUILD;
assert.ok(build, "VOTELIST_DOS_BUILD names the DOS build tree with votelist.com and runner.com");
const program = (name) => readFileSync(path.join(build, name));

const kNeeds386 = "votelist needs an 80386 processor or later.\r\n";

// A record of the vote file: five counted strings and two 16-bit counts.
function record({ name, age, group, years, comment, yes = 0, no = 0 }) {
  const bytes = new Uint8Array(480);
  const put = (offset, value) => {
    const encoded = new TextEncoder().encode(value);
    bytes[offset] = encoded.length;
    bytes.set(encoded, offset + 1);
  };
  put(0, name);
  put(61, age);
  put(65, group);
  put(106, years);
  put(395, comment);
  const view = new DataView(bytes.buffer);
  view.setInt16(476, yes, true);
  view.setInt16(478, no, true);
  return bytes;
}

const numbered = (n) =>
  record({
    name: `Candidate ${n}`,
    age: `${20 + n}`,
    group: `Group ${n}`,
    years: `${n}`,
    comment: `Comment of candidate ${n}`,
    yes: 10 * n,
    no: -n,
  });

function voteFile(records) {
  const bytes = new Uint8Array(480 * records.length);
  records.forEach((one, index) => bytes.set(one, 480 * index));
  return bytes;
}

// votelist.com started straight from the batch file.
function runDirectly(options, files = {}) {
  const all = { "VOTELIST.COM": program("votelist.com"), ...files };
  return runDosboxX("VOTELIST", all, options);
}

// Through the tests' runner, which serves the script's keys (runner.cpp).
function runScript(script, records, options) {
  return runDosboxX(
    "RUNNER TEST.SCR",
    {
      "VOTELIST.COM": program("votelist.com"),
      "RUNNER.COM": program("runner.com"),
      "TEST.SCR": new TextEncoder().encode(["program VOTELIST.COM", ...script, ""].join("\r\n")),
      "NUVVOTES.DAT": voteFile(records),
    },
    options,
  );
}

function resultLines(run) {
  return text(run.files["RESULT.TXT"]).split("\r\n");
}

describe("before a 386", () => {
  for (const [cputype, processor] of [
    ["8086", "an 8086"],
    ["80186", "an 80186"],
    ["286", "a 286"],
  ]) {
    test(`${processor} is told what votelist needs, and the batch file goes on`, async () => {
      const run = await runDirectly({ cputype }, { "NUVVOTES.DAT": voteFile([numbered(1)]) });
      assert.ok(run.ended, "the batch file did not go on after votelist");
      assert.ok(run.output.includes(kNeeds386), run.output);
      assert.equal(text(run.files["STATUS.TXT"]), "250\r\n");
    });
  }

  test("on an 8086 with DOS 2.11 the processor is what is named", async () => {
    const run = await runDirectly({ cputype: "8086", dosVersion: "2.11" });
    assert.ok(run.ended, "the batch file did not go on after votelist");
    assert.ok(run.output.includes(kNeeds386), run.output);
    assert.ok(!run.output.includes("DOS 3.0"), run.output);
    assert.equal(text(run.files["STATUS.TXT"]), "250\r\n");
  });
});

describe("on a 386", () => {
  test("the listing runs as usual", async () => {
    const run = await runScript(["wait 1C0D", "wait 1C0D"], [numbered(1), numbered(2)]);
    assert.ok(run.ended, "the batch file did not go on after the runner");
    assert.equal(text(run.files["STATUS.TXT"]), "0\r\n");
    const result = resultLines(run);
    assert.ok(result.includes("status 0 ending 0"), result.join("; "));
    assert.ok(result.includes("waits 2"), result.join("; "));
    const second = readScreen(run.files["PAUSE02.BIN"]);
    assert.equal(second.text[0], "             Name: Candidate 1");
    assert.equal(second.text[10], "             Name: Candidate 2");
    assert.equal(second.text[19], "Comment of candidate 2");
    assert.equal(second.text[20], "");
    // Nothing rang.
    assert.equal(run.soundSamples, 0);
  });

  test("a bell sounds the speaker and leaves column 0 of its row as it was", async () => {
    const bell = record({ name: "N", age: "1", group: "x\x07y", years: "2", comment: "c" });
    const run = await runScript(["wait 1C0D"], [bell]);
    assert.ok(run.ended, "the batch file did not go on after the runner");
    assert.equal(text(run.files["STATUS.TXT"]), "0\r\n");
    const screen = readScreen(run.files["PAUSE01.BIN"]);
    // The screen as the batch file left it: attribute 07h, where DOSBox-X's
    // teletype would have drawn.
    assert.equal(screen.text[2], "Group Affiliation: xy");
    assert.equal(screen.attribute(2, 0), 0x07);
    assert.equal(screen.text[3], "     Years BBSing: 2");
    assert.ok(run.soundSamples > 0, "the speaker did not sound");
  });
});
