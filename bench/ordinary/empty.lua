-- Does nothing: the start and the end of a program.
print("ok")
