; The MSP430 reference's entry: a stack, the zeroed data cleared (the simulator's
; memory starts as FFh, the emulated x86's as 0), main(1, 0), its result kept, then
; the stop the simulator's breakpoint waits at. The reset vector points here.
	.section .text.start,"ax",@progbits
	.globl	_start
_start:
	mov	#0xFF00, r1
	mov	#bssStart, r12
1:	cmp	#bssEnd, r12
	jhs	2f
	clr.b	0(r12)
	inc	r12
	jmp	1b
2:
	mov	#1, r12
	clr	r13
	call	#tortureMain
	mov	r12, &tortureResult
	mov	#1, &tortureReturned
	.globl	tortureStop
tortureStop:
	jmp	tortureStop
	.section .vectors,"ax",@progbits
	.short	_start
