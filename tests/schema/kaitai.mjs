// The schema's way from YAML to a parser: read by the npm package yaml,
// compiled to JavaScript by kaitai-struct-compiler, run on the
// kaitai-struct runtime. The packages are found through NODE_PATH (run.sh
// installs them in a build tree).
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import vm from "node:vm";

const require = createRequire(import.meta.url);
const YAML = require("yaml");
const KaitaiStream = require("kaitai-struct/KaitaiStream");

// The schema's text as the object the compiler takes, with whatever the YAML
// reader found wrong in it.
export function readSchema(text) {
  const document = YAML.parseDocument(text, { prettyErrors: true, uniqueKeys: true });
  const problems = [...document.errors, ...document.warnings].map((problem) => problem.message);
  return { schema: document.toJS(), problems };
}

// The compiler's JavaScript build finds the same warnings as its desktop
// build (style, encodings, types) and then drops them: only an error stops a
// compile. They are caught at the one place they pass by, where the
// compiler's problems are sorted into warnings and errors, in a copy of the
// compiler loaded here.
const kProblemsSorted = "var problems = $as_sc_Iterable(problems$2);";
const kProblemsNoted =
  " for (var it = $n(problems).iterator__sc_Iterator(); $n(it).hasNext__Z();)" +
  " noteProblem($as_Lio_kaitai_struct_problems_CompilationProblem($n(it).next__O()).message__T());";

function loadCompiler(noteProblem) {
  const file = require.resolve("kaitai-struct-compiler");
  const source = readFileSync(file, "utf8");
  if (source.split(kProblemsSorted).length !== 2) {
    throw new Error(`${file}: not the compiler this was written for (0.11.0): ` +
                    "its problems cannot be read");
  }
  const module = { exports: {} };
  const wrapped = `(function (module, exports, noteProblem) {${
      source.replace(kProblemsSorted, kProblemsSorted + kProblemsNoted)}\n})`;
  vm.runInThisContext(wrapped, { filename: file })(module, module.exports, noteProblem);
  return module.exports;
}

let problemsOfThisCompile = [];
const compiler = loadCompiler((message) => problemsOfThisCompile.push(message.trim()));

// Compiles `schema` (an object) to JavaScript: the parser's class, and the
// compiler's warnings. An error rejects. One compile at a time: the
// problems are gathered for the compile under way.
export async function compileSchema(schema) {
  problemsOfThisCompile = [];
  const files = await compiler.compile("javascript", schema, null, false);
  const warnings = problemsOfThisCompile;
  const sources = Object.values(files);
  if (sources.length !== 1) throw new Error(`the compiler wrote ${sources.length} files, not one`);
  const module = { exports: {} };
  vm.runInThisContext(`(function (module, exports, require) {${sources[0]}\n})`)(
      module, module.exports, require);
  const classes = Object.values(module.exports);
  return { parserClass: classes[0], warnings };
}

// `bytes` parsed by a compiled schema's class.
export function parse(parserClass, bytes) {
  return new parserClass(new KaitaiStream(new Uint8Array(bytes).buffer));
}
