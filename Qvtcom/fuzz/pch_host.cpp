// The host of the precompiled standard headers that the fuzz harnesses share.
