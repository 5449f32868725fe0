// Runs of a batch file in the DOSBox-X core of the npm package `emulators`
// (WebAssembly, no display), on the processor and DOS version a test asks
// for: DOSBox 0.74, which runs the other DOS tests, has no 8086 or 286. The
// run's files are drive C:; what the batch file wrote there is read back
// once it has echoed its last line.
import { fork } from "node:child_process";
import { fileURLToPath } from "node:url";

// A run that has not ended by then hung the machine: the child that runs it
// reports what it found, and is killed whatever it does after.
export const kRunTimeoutMs = 30000;
// Past this the child itself is taken to hang, report or none.
const kChildTimeoutMs = kRunTimeoutMs + 60000;
// The line the batch file echoes last. The core hands what DOS is given for
// standard output to the page as it goes, redirected or not: the run is
// waited for there, and drive C: is looked at once the batch file has ended.
export const kEndMarker = "VOTELIST-TESTS-BATCH-ENDED";

// The batch file: `command`, then ERRORLEVEL into STATUS.TXT (IF ERRORLEVEL n
// holds for n or more, so the tests go from the highest), then the marker
// that says the batch file went on after the program.
export function batchFile(command) {
  let batch = `@ECHO OFF\r\n${command}\r\n`;
  for (let value = 255; value >= 0; --value) batch += `IF ERRORLEVEL ${value} GOTO S${value}\r\n`;
  for (let value = 255; value >= 0; --value) {
    batch += `:S${value}\r\nECHO ${value}> STATUS.TXT\r\nGOTO DONE\r\n`;
  }
  return batch + `:DONE\r\nECHO ${kEndMarker}\r\n`;
}

// Runs RUN.BAT (made from `command`) with `files` ({NAME: Uint8Array}) on
// drive C:, in a process of its own (dosbox_x_run.mjs), so that a machine
// that hangs is ended with it. Yields whether the batch file reached its
// end, the files the run left ({NAME: Uint8Array}), what the programs wrote
// on standard output (the batch file's own lines among it), and the count
// of sound samples that were not silence.
//
// A program run with its standard output redirected to a file (PROGRAM >
// FILE) that wrote to it crashed this core now and then as DOS ended it,
// in DOS_CloseFile, on an 8086 (2 runs in 30, and 1 in 40 for a program of
// two DOS calls): the tests redirect no program's output.
export function runDosboxX(command, files, { cputype = "386", dosVersion = "5.0" } = {}) {
  const all = { "RUN.BAT": new TextEncoder().encode(batchFile(command)), ...files };
  const encoded = {};
  for (const [name, contents] of Object.entries(all)) {
    encoded[name] = Buffer.from(contents).toString("base64");
  }
  return new Promise((resolve, reject) => {
    const child = fork(fileURLToPath(new URL("./dosbox_x_run.mjs", import.meta.url)), {
      stdio: ["ignore", "ignore", "pipe", "ipc"],
    });
    // What the child said on standard error, for a failure's message: each
    // line cut short, since the core's errors quote its minified source.
    let said = "";
    child.stderr.setEncoding("utf8");
    child.stderr.on("data", (text) => {
      said += text;
    });
    const lastSaid = () =>
      said
        .split("\n")
        .map((line) => (line.length > 200 ? line.slice(0, 200) + "..." : line))
        .slice(-20)
        .join("\n");
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`DOSBox-X gave no result in ${kChildTimeoutMs} ms:\n${lastSaid()}`));
    }, kChildTimeoutMs);
    child.on("message", (result) => {
      clearTimeout(timer);
      child.kill("SIGKILL");
      const left = {};
      for (const [name, contents] of Object.entries(result.files)) {
        left[name] = new Uint8Array(Buffer.from(contents, "base64"));
      }
      resolve({
        ended: result.ended,
        files: left,
        output: result.output,
        soundSamples: result.soundSamples,
      });
    });
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      const how = signal ?? code;
      reject(new Error(`the DOSBox-X process ended with ${how} before its result:\n${lastSaid()}`));
    });
    child.send({
      files: encoded,
      cputype,
      dosVersion,
      timeoutMs: kRunTimeoutMs,
      endMarker: kEndMarker,
    });
  });
}

export const text = (bytes) => (bytes === undefined ? undefined : new TextDecoder().decode(bytes));

// A screen file of the tests' runner (runner_dos.h): its rows, trailing
// blanks dropped, and the attribute of a cell.
export function readScreen(bytes) {
  const columns = bytes[0] | (bytes[1] << 8);
  const rows = bytes[2];
  const cell = (row, column) => 8 + 2 * (row * columns + column);
  const screen = { columns, rows, text: [] };
  for (let row = 0; row < rows; ++row) {
    let line = "";
    for (let column = 0; column < columns; ++column) {
      line += String.fromCharCode(bytes[cell(row, column)]);
    }
    screen.text.push(line.trimEnd());
  }
  screen.attribute = (row, column) => bytes[cell(row, column) + 1];
  return screen;
}
