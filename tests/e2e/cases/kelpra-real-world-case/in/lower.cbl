       identification division.
       program-id. cases.
       environment division.
       data division.
       working-storage section.
       01  ws-flag pic x value 'n'.
       procedure division.
       main-line section.
       main-para.
           perform init-para.
           if ws-flag = 'y'
               go to end-para.
           perform work-sect.
           stop run.
       init-para.
           display 'Init: Go To Work-Sect.'.
       end-para.
           stop run.
       work-sect section.
       work-para.
           move 'y' to ws-flag.
