// The vote file's schema, docs/nuvvotes.ksy, against votelist's own reading
// of the same files: compiled to JavaScript and run on the kaitai-struct
// runtime, it must give every field of every record, byte for byte, as the
// program's reader does (tools/dump_vote_file prints what that reader
// decodes), the same number of records and, after them, the rest of the file.
//
//   VOTELIST_BUILD=build-schema VOTELIST_SCHEMA_RUNS=build-schema/schema/runs \
//     node --test tests/schema/schema_test.mjs
//
// with the npm packages on NODE_PATH (tests/schema/run.sh installs them and
// runs this). Each file is written to a directory of its own under
// VOTELIST_SCHEMA_RUNS, as NUVVOTES.DAT, and kept there for a look afterwards.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { compileSchema, parse, readSchema } from "./kaitai.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const build = process.env.VOTELIST_BUILD;
const runs = process.env.VOTELIST_SCHEMA_RUNS;
assert.ok(build, "VOTELIST_BUILD names a build tree with tools/dump_vote_file");
assert.ok(runs, "VOTELIST_SCHEMA_RUNS names a directory for the test's vote files");
const tool = (name) => path.resolve(build, "tools", name);

const kRecordSize = 480;
// The record's fields in the order the dump prints them, by their names in
// the schema; the generated parser spells them in camel case.
const kFields = ["name", "age", "group_affiliation", "years_bbsing", "general_comment",
                 "yes_votes", "no_votes"];
const camelCase = (name) => name.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());

const schemaText = readFileSync(path.join(root, "docs/nuvvotes.ksy"), "utf8");

// ---- the files

// A fixed sequence of bytes (xorshift32), the same in every run.
function randomBytes(size, seed) {
  const bytes = new Uint8Array(size);
  let state = seed >>> 0 || 1;
  for (let i = 0; i < size; ++i) {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

function concat(...parts) {
  const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// One record for each offset, zero but for 0xFF there: each field's length
// byte in turn says 255, which runs far past every room (and the comment's
// past the record's end), and each count in turn has its high byte set.
function eachByteFF() {
  const bytes = new Uint8Array(kRecordSize * kRecordSize);
  for (let offset = 0; offset < kRecordSize; ++offset) bytes[offset * kRecordSize + offset] = 0xff;
  return bytes;
}

// Random records give each length byte some 250 values across 400 records,
// most of them past the text's room, and counts of either sign.
function generatedFiles() {
  const records = (count, seed) => randomBytes(count * kRecordSize, seed);
  return [
    ["random records", records(400, 1)],
    ["random records, then 1 byte", concat(records(3, 2), randomBytes(1, 3))],
    ["random records, then 240 bytes", concat(records(3, 4), randomBytes(240, 5))],
    ["random records, then 479 bytes", concat(records(3, 6), randomBytes(479, 7))],
    ["0xFF at each offset in turn", eachByteFF()],
    ["every byte 0xFF", new Uint8Array(2 * kRecordSize).fill(0xff)],
    ["every byte 0xFF, then 479 bytes", new Uint8Array(3 * kRecordSize - 1).fill(0xff)],
    ["empty", new Uint8Array(0)],
    ["1 byte, no record", randomBytes(1, 8)],
    ["479 bytes, no record", randomBytes(479, 9)],
  ];
}

function sampleFile() {
  const where = path.join(runs, "sample-maker");
  mkdirSync(where, { recursive: true });
  const file = path.join(where, "NUVVOTES.DAT");
  execFileSync(tool("make_sample_votes"), [file], { stdio: ["ignore", "ignore", "inherit"] });
  return readFileSync(file);
}

// Every seed of every fuzz target, read as a vote file: the record fuzzer's
// seeds are a record and the screen widths after it, the key decoder's are
// short files of no record.
function corpusFiles() {
  const corpora = path.join(root, "fuzz/corpus");
  return readdirSync(corpora).sort().flatMap((target) =>
      readdirSync(path.join(corpora, target)).sort().map((seed) =>
          [`${target}/${seed}`, readFileSync(path.join(corpora, target, seed))]));
}

// ---- the two readings, in one form

function textLine(number, field, bytes) {
  const hex = Buffer.from(bytes).toString("hex");
  return `${number} ${field} ${bytes.length}${hex ? ` ${hex}` : ""}`;
}

// What votelist's reader makes of `bytes`, written to a directory of its own.
function programReading(name, bytes) {
  const where = path.join(runs, name.replace(/[^A-Za-z0-9-]+/g, "-"));
  rmSync(where, { recursive: true, force: true });
  mkdirSync(where, { recursive: true });
  writeFileSync(path.join(where, "NUVVOTES.DAT"), bytes);
  const output = execFileSync(tool("dump_vote_file"), [], { cwd: where, encoding: "latin1",
                                                           maxBuffer: 1 << 28 });
  return output.split("\n").slice(0, -1);
}

// What the schema makes of `bytes`: the lines the dump prints, and the rest
// of the file after the records.
function schemaReading(parserClass, bytes) {
  const file = parse(parserClass, bytes);
  const lines = [`records ${file.records.length}`];
  file.records.forEach((record, index) => {
    for (const field of kFields) {
      const value = record[camelCase(field)];
      lines.push(typeof value === "number" ? `${index + 1} ${field} ${value}`
                                           : textLine(index + 1, field, value.text));
    }
  });
  return { lines, partialRecord: file.partialRecord };
}

// Where the two readings of one file part, or null where they agree.
function difference(parserClass, bytes, program) {
  let schema;
  try {
    schema = schemaReading(parserClass, bytes);
  } catch (error) {
    return `the schema cannot parse it: ${error.message ?? error}`;
  }
  const count = Math.max(program.length, schema.lines.length);
  for (let i = 0; i < count; ++i) {
    if (program[i] !== schema.lines[i]) {
      return `line ${i + 1}: votelist reads "${program[i] ?? "(nothing)"}", ` +
             `the schema "${schema.lines[i] ?? "(nothing)"}"`;
    }
  }
  // The rest of the file is the bytes after the records votelist counted.
  const records = Number(program[0].split(" ")[1]);
  const rest = Buffer.from(bytes.subarray(records * kRecordSize));
  if (!rest.equals(Buffer.from(schema.partialRecord))) {
    return `partial_record is not the file's last ${rest.length} bytes`;
  }
  return null;
}

// ---- the tests

describe("docs/nuvvotes.ksy", () => {
  const { schema, problems: yamlProblems } = readSchema(schemaText);
  let compiled;
  const files = [];

  before(async () => {
    rmSync(runs, { recursive: true, force: true });
    compiled = await compileSchema(schema);
    const groups = [["the sample maker", [["sample", sampleFile()]]],
                    ["the fuzzers' seeds", corpusFiles()], ["generated", generatedFiles()]];
    for (const [group, members] of groups) {
      for (const [name, bytes] of members) {
        files.push({ group, name, bytes, program: programReading(`${group} ${name}`, bytes) });
      }
    }
  });

  test("reads as YAML and compiles to JavaScript without a warning", () => {
    assert.deepEqual(yamlProblems, []);
    assert.deepEqual(compiled.warnings, []);
  });

  test("gives every field, and the file, a doc line", () => {
    const undocumented = [];
    const check = (where, attributes) => {
      for (const [name, attribute] of attributes) {
        if (!attribute.doc?.trim()) undocumented.push(`${where}${name}`);
      }
    };
    const checkType = (where, type) => {
      if (!type.doc?.trim()) undocumented.push(where || "the file");
      check(`${where}seq/`, (type.seq ?? []).map((attribute) => [attribute.id, attribute]));
      check(`${where}instances/`, Object.entries(type.instances ?? {}));
    };
    checkType("", schema);
    for (const [name, type] of Object.entries(schema.types)) checkType(`types/${name}/`, type);
    assert.deepEqual(undocumented, []);
  });

  test("reads every file as votelist does", async (t) => {
    for (const file of files) {
      await t.test(`${file.group}: ${file.name}`, () => {
        assert.equal(difference(compiled.parserClass, file.bytes, file.program), null);
      });
    }
  });

  // A schema that gets one thing wrong must read some file otherwise: each
  // mistake here is one the files above tell from the truth.
  const field = (wrong, name) => wrong.types.vote_record.instances[name];
  const text = (wrong) => wrong.types.counted_string.seq[1];
  const kMistakes = [
    ...kFields.map((name) => [`${name} one byte later`, (wrong) => { field(wrong, name).pos += 1; }]),
    // (The runtime takes a position before the start as the start.)
    ...kFields.filter((name) => field(schema, name).pos > 0)
        .map((name) => [`${name} one byte earlier`, (wrong) => { field(wrong, name).pos -= 1; }]),
    ["yes_votes unsigned", (wrong) => { field(wrong, "yes_votes").type = "u2"; }],
    ["no_votes unsigned", (wrong) => { field(wrong, "no_votes").type = "u2"; }],
    ["the counts big-endian", (wrong) => { wrong.meta.endian = "be"; }],
    ["records of 479 bytes", (wrong) => { wrong.seq[0].size = 479; }],
    ["the record count rounded up",
     (wrong) => { wrong.instances.num_records.value = "(_io.size + 479) / 480"; }],
    ["texts not cut at the record's end", (wrong) => { text(wrong).size = "length"; }],
    ["texts cut at 254 bytes", (wrong) => { text(wrong).size = "length < 254 ? length : 254"; }],
  ];
  for (const [mistake, make] of kMistakes) {
    test(`tells a schema with ${mistake} from the right one`, async () => {
      const wrong = structuredClone(schema);
      make(wrong);
      const { parserClass: wrongClass } = await compileSchema(wrong);
      const told = files.map((file) => difference(wrongClass, file.bytes, file.program))
                        .find((found) => found !== null);
      assert.ok(told, "every file reads the same");
    });
  }
});
