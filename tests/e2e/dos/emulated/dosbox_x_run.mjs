// The process of one DOSBox-X run (dosbox_x.mjs): takes the files and the
// machine from its parent, runs RUN.BAT, and sends back what the run left
// and what DOS was given for standard output meanwhile.
// The parent kills it once it has the result: the core of a machine that
// hung does not stop when asked to.
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(import.meta.url);
// The package sets a global of its own; its WebAssembly files lie beside it.
require("emulators");
const emulators = globalThis.emulators;
emulators.pathPrefix = path.dirname(require.resolve("emulators")) + path.sep;

const kPollMs = 100;

function configuration({ cputype, dosVersion }) {
  return `[sdl]
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=${cputype}
cycles=max
[speaker]
pcspeaker=true
[dos]
ver=${dosVersion}
[autoexec]
mount c .
c:
RUN.BAT
`;
}

function names(node) {
  return (node.nodes ?? []).flatMap((child) => [child.name, ...names(child)]);
}

async function run({ files, cputype, dosVersion, timeoutMs, endMarker }) {
  const entries = Object.entries(files).map(([name, contents]) => ({
    path: name,
    contents: new Uint8Array(Buffer.from(contents, "base64")),
  }));
  entries.push({ dosboxConf: configuration({ cputype, dosVersion }), jsdosConf: { version: "8" } });
  const ci = await emulators.dosboxXNode(entries);
  let soundSamples = 0;
  ci.events().onSoundPush((samples) => {
    for (const sample of samples) if (Math.abs(sample) > 0.01) ++soundSamples;
  });
  let ended = false;
  let output = "";
  ci.events().onStdout((written) => {
    output += written;
    if (written.includes(endMarker)) ended = true;
  });
  const deadline = Date.now() + timeoutMs;
  while (!ended && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, kPollMs));
  }
  // Each file is asked for once: the core answers a second ask for the same
  // file with nothing.
  const present = names(await ci.fsTree());
  const left = {};
  for (const name of present) {
    if (/^[A-Z0-9_]+\.(TXT|BIN)$/.test(name)) {
      left[name] = Buffer.from(await ci.fsReadFile(name)).toString("base64");
    }
  }
  process.send({ ended, files: left, output, soundSamples });
  await ci.exit();
}

process.once("message", (request) => {
  run(request).catch((error) => {
    console.error(error);
    process.exit(1);
  });
});
