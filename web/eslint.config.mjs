// The page's JavaScript linted: ESLint's recommended rules, with the globals of where
// each file runs (the page, its Worker, its service worker, node for the test and the
// benchmark).
import js from "@eslint/js";
import globals from "globals";

export default [
  js.configs.recommended,
  {
    files: ["*.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  {
    files: ["worker.js"],
    languageOptions: { globals: globals.worker },
  },
  {
    files: ["sw.js"],
    languageOptions: { globals: globals.serviceworker },
  },
  {
    files: ["test/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    rules: { "no-unused-vars": ["error", { caughtErrors: "none" }], eqeqeq: "error", "prefer-const": "error" },
  },
];
