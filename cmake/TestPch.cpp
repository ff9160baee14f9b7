// The source of the target that builds the test programs' shared precompiled header: a target
// needs one file to compile. Nothing links it.
