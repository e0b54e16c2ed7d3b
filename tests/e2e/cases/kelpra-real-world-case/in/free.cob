>>SOURCE FORMAT IS FREE
*> the same program in free format
identification division.
program-id. cases.
environment division.
data division.
working-storage section.
01  ws-flag pic x value 'N'.
procedure division.
main-line section.
*> a comment between the paragraphs
main-para.
  perform init-para.
  if ws-flag = 'Y'
      go to end-para.
  perform work-sect.
  stop run.
init-para.
  display 'Init: Go To Work-Sect.'.
end-para.
  stop run.
work-sect section.
work-para.
  move 'Y' TO WS-FLAG.
